/*
 * Draws and lays out a modal-looking notice with bilingual captions, and hands the user's choice
 * to callbacks the owner sets. Painting and child layout both derive the box from the same size
 * calculation, so the drawn frame and the controls stay aligned. The notes are kept unbroken and
 * broken again for the text editor whenever its usable line width changes, which depends on
 * whether its scroll bar shows. The box must therefore be laid out before text is measured, and
 * the constructor does so with a provisional size.
 */
#include "VelmorUpdateDialog.h"

#include "LongWords.h"

namespace
{
const juce::Colour boxFill{0xff1b2130};
const juce::Colour boxLine{0xff3a4658};
const juce::Colour brightText{0xffe6ebf2};
const juce::Colour dimText{0xff7f8a9c};
const juce::Colour notesFill{0xff141926};
const juce::Colour updateFill{0xff5aa0ff};
const juce::Colour quietFill{0xff2a3244};
constexpr int inset = 20;
// Measured from the box's top. It falls in the 14-pixel gap layOut leaves between 62 (inset 20 +
// title 24 + version 18) and 76, so change it together with those heights.
constexpr int separatorOffset = 66;
constexpr int designWidth = 1480;
constexpr int designHeight = 936;

// English, then the Japanese in full-width parentheses.
juce::String caption(const char* english, const char* japanese)
{
    // The Japanese and the parentheses go through fromUTF8 because String's plain char constructor
    // expects ASCII; the English part must stay ASCII for the same reason.
    return juce::String(english) + juce::String::fromUTF8("（") + juce::String::fromUTF8(japanese) +
           juce::String::fromUTF8("）");
}

void styleLabel(juce::Label& label, float height, bool bold, juce::Colour colour)
{
    label.setFont(juce::Font(height, bold ? juce::Font::bold : juce::Font::plain));
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::centredLeft);
    // Clicks on a label fall through to the dialog beneath it.
    label.setInterceptsMouseClicks(false, false);
}

void styleButton(juce::TextButton& button, juce::Colour fill)
{
    button.setColour(juce::TextButton::buttonColourId, fill);
    button.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
}

// The button's click runs the callback when one is set. Looked up at click
// time, so the frame may set it after construction.
void connect(juce::TextButton& button, std::function<void()>& callback)
{
    // Captures the callback by reference, so it must outlive the button. The dialog declares its
    // callbacks before its buttons, which destroys the buttons first.
    button.onClick = [&callback]
    {
        if (callback)
            callback();
    };
}
} // namespace

VelmorUpdateDialog::VelmorUpdateDialog()
{
    // Without keyboard focus keyPressed would not receive Escape.
    setWantsKeyboardFocus(true);

    titleLabel.setText(caption("A New Version Is Available", "新しい版があります"),
                       juce::dontSendNotification);
    styleLabel(titleLabel, 17.0f, true, brightText);
    styleLabel(versionLabel, 13.0f, false, dimText);
    notesLabel.setText(caption("Change Log", "変更点"), juce::dontSendNotification);
    styleLabel(notesLabel, 12.0f, true, dimText);

    notesEditor.setMultiLine(true, true);
    notesEditor.setReadOnly(true);
    notesEditor.setScrollbarsShown(true);
    notesEditor.setCaretVisible(false);
    notesEditor.setPopupMenuEnabled(false);
    notesEditor.setFont(juce::Font(12.5f));
    notesEditor.setColour(juce::TextEditor::textColourId, brightText);
    notesEditor.setColour(juce::TextEditor::backgroundColourId, notesFill);
    notesEditor.setColour(juce::TextEditor::outlineColourId, boxLine);
    notesEditor.setColour(juce::TextEditor::focusedOutlineColourId, boxLine);

    updateButton.setButtonText(caption("Update", "更新する"));
    skipButton.setButtonText(caption("Skip This Version", "この版は飛ばす"));
    laterButton.setButtonText(caption("Later", "あとで"));
    skipButton.setTooltip(
        juce::String::fromUTF8("この版の知らせを二度と出しません（次の新しい版では また出ます）"));
    laterButton.setTooltip(juce::String::fromUTF8("いまは閉じます。次に画面を開いたとき また出ます"));
    styleButton(updateButton, updateFill);
    styleButton(skipButton, quietFill);
    styleButton(laterButton, quietFill);
    connect(updateButton, onUpdate);
    connect(skipButton, onSkip);
    connect(laterButton, onLater);

    // The list's type is spelled out because the braces mix pointers to labels, an editor and
    // buttons, from which no common type can be deduced.
    for (auto* child : std::initializer_list<juce::Component*>{
             &titleLabel, &versionLabel, &notesLabel, &notesEditor, &updateButton, &skipButton, &laterButton})
        addAndMakeVisible(child);
    // Laid out for the editor's design size until the dialog has its own, so
    // that notes set before then already wrap at a real width.
    layOut(boxBounds(designWidth, designHeight));
}

juce::Rectangle<int> VelmorUpdateDialog::boxBounds(int width, int height)
{
    // Each side takes 86 % of the dialog within fixed limits. A 400 x 280 dialog gets a 344 x 241
    // box at (28, 20); the design size of 1480 x 936 hits both upper limits, 460 x 300. A dialog
    // narrower than 280 gets a negative x, so the box overhangs both sides equally.
    const auto bw = juce::jlimit(280, 460, juce::roundToInt(width * 0.86));
    const auto bh = juce::jlimit(210, 300, juce::roundToInt(height * 0.86));
    return {width / 2 - bw / 2, height / 2 - bh / 2, bw, bh};
}

void VelmorUpdateDialog::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xb0000000));
    const auto box = boxBounds(getWidth(), getHeight());
    // The shadow goes first so that the opaque box covers its inner part.
    juce::DropShadow(juce::Colour(0x99000000), 18, {}).drawForRectangle(g, box);
    g.setColour(boxFill);
    g.fillRoundedRectangle(box.toFloat(), 10.0f);
    g.setColour(boxLine);
    g.drawRoundedRectangle(box.toFloat(), 10.0f, 1.0f);

    const auto left = (float)(box.getX() + inset);
    const auto right = left + (float)juce::jmax(box.getWidth() - 2 * inset, 0);
    const auto y = (float)(box.getY() + separatorOffset);
    g.drawLine(left, y, right, y, 1.0f);
}

bool VelmorUpdateDialog::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Plain Escape counts as Later, and is consumed even when no callback is set. Other keys, and
    // Escape with Shift, Ctrl or Alt, are left for the parent.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown())
    {
        if (onLater)
            onLater();
        return true;
    }
    return false;
}

void VelmorUpdateDialog::resized()
{
    layOut(boxBounds(getWidth(), getHeight()));
    // Breaking the notes again also moves the view back to their top, so it is skipped while the
    // line width is unchanged.
    if (notesLineWidth(false) != notesWrapWidth)
        showNotes();
}

void VelmorUpdateDialog::layOut(juce::Rectangle<int> box)
{
    // Each slice takes what it asks for or what is left, whichever is smaller.
    auto area = box.reduced(inset);

    titleLabel.setBounds(area.removeFromTop(24));
    versionLabel.setBounds(area.removeFromTop(18));
    area.removeFromTop(14);
    // Slices from the bottom come off in reverse order: the update button lowest, the row with the
    // other two above it. In a 460 x 300 box the notes editor is left 102 of the 260 inner pixels;
    // at the minimum height of 210 it keeps 12.
    updateButton.setBounds(area.removeFromBottom(32));
    area.removeFromBottom(8);
    auto row = area.removeFromBottom(30);
    const auto cw = row.getWidth();
    // Later gets 38 % of the row after the 8-pixel gap, and Skip the rest. A 420-pixel row splits
    // into 157, 8 and 255.
    const auto laterWidth = juce::jmin(juce::roundToInt((cw - 8) * 0.38), cw);
    laterButton.setBounds(row.removeFromLeft(laterWidth));
    row.removeFromLeft(juce::jmin(8, cw - laterWidth));
    skipButton.setBounds(row);
    area.removeFromBottom(12);
    notesLabel.setBounds(area.removeFromTop(16));
    area.removeFromTop(4);
    notesEditor.setBounds(area);
}

void VelmorUpdateDialog::setTexts(const juce::String& product, const juce::String& currentVersion,
                                  const juce::String& newVersion, const juce::String& notes)
{
    versionLabel.setText(product + "   v" + currentVersion + juce::String::fromUTF8(" → v") + newVersion,
                         juce::dontSendNotification);
    auto text = notes.trim();
    if (text.isEmpty())
        text = "No change log was provided." + juce::String::fromUTF8("／変更点の記載はありません");
    // Kept without the added breaks, so that showNotes can break it afresh for any width.
    notesText = text;
    showNotes();
}

int VelmorUpdateDialog::notesLineWidth(bool withScrollBar) const
{
    // The text editor wraps at its view's width less its indent and the 2
    // pixels it keeps clear at the right edge.
    constexpr int rightEdgeSpace = 2;
    for (auto* child : notesEditor.getChildren())
        if (auto* view = dynamic_cast<const juce::Viewport*>(child))
        {
            // A visible width below the view's own means the bar already takes its share. The
            // thickness is subtracted below only when it doesn't, so it is never counted twice.
            const bool barShown = view->getMaximumVisibleWidth() < view->getWidth();
            const auto visible = withScrollBar && !barShown ? view->getWidth() - view->getScrollBarThickness()
                                                            : view->getMaximumVisibleWidth();
            return juce::jmax(1, visible - notesEditor.getLeftIndent() - rightEdgeSpace);
        }
    // Not found: as narrow as with its scroll bar shown.
    return juce::jmax(1, notesEditor.getWidth() - notesEditor.getBorder().getLeftAndRight() -
                             notesEditor.getLookAndFeel().getDefaultScrollbarWidth() -
                             notesEditor.getLeftIndent() - rightEdgeSpace);
}

void VelmorUpdateDialog::showNotes()
{
    // First as narrow as with the scroll bar shown, which long notes bring, so
    // that the text editor never splits a piece again; then at the full width
    // when the bar stays hidden.
    notesWrapWidth = notesLineWidth(true);
    notesEditor.setText(breakLongWords(notesText, notesEditor.getFont(), (float)notesWrapWidth), false);
    // setText may have shown or hidden the bar, so the width is measured again. If the bar shows,
    // both widths agree and the first text stands; if not, the lines gain the bar's thickness and
    // the notes are broken once more.
    if (notesLineWidth(false) != notesWrapWidth)
    {
        notesWrapWidth = notesLineWidth(false);
        notesEditor.setText(breakLongWords(notesText, notesEditor.getFont(), (float)notesWrapWidth), false);
    }
    // Brings the start of the notes into view, wherever the caret was before.
    notesEditor.setCaretPosition(0);
}
