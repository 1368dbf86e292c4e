/*
 * Cells that stack a caption and a control, placed by the shared layout functions whenever the
 * cell is resized.
 */
#include "Cells.h"

#include "CellLayout.h"

ChoiceCell::ChoiceCell()
{
    addAndMakeVisible(label);
    addAndMakeVisible(comboBox);
}

// Members are destroyed in reverse order, so the attachment goes while its combo box still exists.
ChoiceCell::~ChoiceCell() = default;

void ChoiceCell::resized()
{
    const auto layout = choiceCellLayout(getWidth(), getHeight());
    label.setBounds(layout.caption);
    comboBox.setBounds(layout.control);
}

ButtonCell::ButtonCell()
{
    addAndMakeVisible(label);
    addAndMakeVisible(button);
}

ButtonCell::~ButtonCell() = default;

void ButtonCell::resized()
{
    const auto layout = buttonCellLayout(getWidth(), getHeight());
    label.setBounds(layout.caption);
    button.setBounds(layout.control);
}
