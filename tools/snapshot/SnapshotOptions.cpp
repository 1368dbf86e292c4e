/*
 * Turns the command line into a SnapshotOptions, or into no value and a one-line reason in error.
 * The parser walks the arguments once, left to right: switches without a value are dealt with
 * first, and whatever remains is read as an option followed by its value. Conflicts between
 * options and the size limits are checked after the loop, so either option of a pair may come
 * first. Program names, parameter IDs and panel pages pass through unchecked, since only the
 * running processor and editor know them.
 */
#include "SnapshotOptions.h"

#include "editor/frame/WindowSizing.h"

namespace
{
// Digits only, plus the point where allowed, so a sign, a space or an exponent ("-5", "1e3") is
// refused. The empty string is refused here too, because JUCE's conversions would quietly read it
// as 0.
bool isNumber(const juce::String& s, bool allowPoint)
{
    return s.isNotEmpty() && s.containsOnly(allowPoint ? "0123456789." : "0123456789");
}
} // namespace

juce::String snapshotUsage()
{
    return "usage: velmor-snapshot --program NAME|N --out FILE.png [--scale S | --size WxH]\n"
           "                       [--display-scale D] [--notes 48,52,55,60] [--ticks N] [--released N]\n"
           "                       [--menu | --panel | --panel-page NAME] [--user-preset NAME]\n"
           "                       [--update-notice] [--control-menu ID] [--learn ID] [--map ID:CC]\n"
           "Builds the real processor, applies the program, holds the notes, runs the editor's\n"
           "timer ticks and writes the editor to a PNG without showing a window.\n"
           "  --program NAME|N   factory program by number or by name (any case); default 0\n"
           "  --out FILE.png     the image to write (required)\n"
           "  --scale S          editor width as a share of the 1480 x 936 design (0.5 to 1.3)\n"
           "  --size WxH         editor size in pixels (instead of --scale), 740x468 to 1924x1217\n"
           "  --display-scale D  the host's display scale (1.0, 1.5, 2.0 ...); the image is D times larger\n"
           "  --notes LIST       MIDI notes to hold, comma separated (0 to 127)\n"
           "  --ticks N          editor ticks (33 ms each) to run before painting; default 6\n"
           "  --released N       then N more ticks with the notes released\n"
           "  --menu             the preset menu open, with the current preset's submenu\n"
           "  --panel            the preset panel open on the current preset's category\n"
           "  --panel-page NAME  the preset panel open on that page, e.g. \"My Presets\"\n"
           "  --user-preset NAME the program's sound saved as a user preset of that name and loaded\n"
           "                     (in a private settings folder, never the user's own)\n"
           "  --update-notice    show the update notice as for a newer release (the check's test\n"
           "                     mode: VELMOR_UPDATE_TEST, 1.1.0 unless set; nothing goes online)\n"
           "  --control-menu ID  the menu of the control of parameter ID open beside it\n"
           "  --learn ID         the control of parameter ID waiting for a MIDI controller\n"
           "  --map ID:CC        controller CC (0 to 119) mapped to parameter ID; may be repeated\n"
           "  --help             this text\n";
}

std::optional<SnapshotOptions> parseSnapshotOptions(const juce::StringArray& args, juce::String& error)
{
    // Starts from the defaults of the struct, so an option that is not given keeps its value
    // there.
    SnapshotOptions o;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Ends the parse at once with a usable result, so --out is not demanded and later
        // arguments are not looked at. An error met earlier on the line still wins.
        if (arg == "--help" || arg == "-h")
        {
            o.help = true;
            return o;
        }
        if (arg == "--update-notice")
        {
            o.updateNotice = true;
            continue;
        }
        if (arg == "--menu" || arg == "--panel")
        {
            (arg == "--menu" ? o.menu : o.panel) = true;
            continue;
        }
        // From here on an option needs a value, so a last argument that is not a switch is
        // reported as lacking one, whether or not its name is known.
        if (i + 1 >= args.size())
        {
            error = "missing value after " + arg;
            return std::nullopt;
        }
        // Steps i past the value, so that the loop does not take it for the next option.
        const auto value = args[++i];
        // Several branches test the value along with the name. A value that fails its test matches
        // no branch and falls to the last else: "--ticks 5x" ends as "unknown option or bad value:
        // --ticks 5x".
        if (arg == "--program")
            o.program = value;
        else if (arg == "--panel-page")
        {
            // Naming a page opens the panel as well, so --panel need not be given and the conflict
            // checks below still apply.
            o.panel = true;
            o.panelPage = value;
        }
        else if (arg == "--user-preset" && value.trim().isNotEmpty())
            o.userPreset = value;
        else if (arg == "--control-menu" && value.isNotEmpty())
            o.controlMenu = value;
        else if (arg == "--learn" && value.isNotEmpty())
            o.learn = value;
        else if (arg == "--map")
        {
            // "cutoff:74" splits into "cutoff" and "74". Without a colon the first part is the
            // whole value and the second is empty, which isNumber refuses.
            const auto id = value.upToFirstOccurrenceOf(":", false, true);
            const auto cc = value.fromFirstOccurrenceOf(":", false, true);
            // The length is tested before the conversion, so a long run of digits cannot overflow
            // the int. Whether the parameter exists is checked later, in run.
            if (id.isEmpty() || !isNumber(cc, false) || cc.length() > 3 || cc.getIntValue() > 119)
            {
                error = "--map wants PARAMETER:CONTROLLER, e.g. cutoff:74";
                return std::nullopt;
            }
            o.mappings.emplace_back(id, cc.getIntValue());
        }
        else if (arg == "--out")
            o.outPath = value;
        else if (arg == "--scale" && isNumber(value, true) && value.getDoubleValue() > 0.0)
            o.scale = value.getDoubleValue();
        else if (arg == "--size")
        {
            // The split ignores case, so "1258X796" works too. A second x stays in the height,
            // which then is no number.
            const auto w = value.upToFirstOccurrenceOf("x", false, true);
            const auto h = value.fromFirstOccurrenceOf("x", false, true);
            if (!isNumber(w, false) || !isNumber(h, false) || w.getIntValue() <= 0 || h.getIntValue() <= 0)
            {
                error = "--size wants WIDTHxHEIGHT, e.g. 1258x796";
                return std::nullopt;
            }
            o.size = juce::Point<int>(w.getIntValue(), h.getIntValue());
        }
        else if (arg == "--display-scale" && isNumber(value, true) && value.getDoubleValue() > 0.0)
            o.displayScale = value.getDoubleValue();
        else if (arg == "--ticks" && isNumber(value, false))
            o.ticks = value.getIntValue();
        else if (arg == "--released" && isNumber(value, false))
            o.releasedTicks = value.getIntValue();
        else if (arg == "--notes")
        {
            // An empty entry, as in "48,,52", comes out as an empty token and is refused. Spaces
            // around a number are trimmed, so "48, 52" is accepted when quoted.
            for (const auto& n : juce::StringArray::fromTokens(value, ",", ""))
            {
                if (!isNumber(n.trim(), false) || n.trim().getIntValue() > 127)
                {
                    error = "--notes wants MIDI note numbers 0 to 127, e.g. 48,52,55,60";
                    return std::nullopt;
                }
                o.notes.push_back(n.trim().getIntValue());
            }
        }
        else
        {
            error = "unknown option or bad value: " + arg + " " + value;
            return std::nullopt;
        }
    }
    if (o.outPath.isEmpty())
    {
        error = "--out FILE.png is required";
        return std::nullopt;
    }
    if ((o.menu || o.panel) && o.controlMenu.isNotEmpty())
    {
        error = "give either --control-menu or --menu/--panel, not both";
        return std::nullopt;
    }
    if (o.menu && o.panel)
    {
        error = "give either --menu or --panel, not both";
        return std::nullopt;
    }
    // Both options set the editor's size, so only one may be present. Being optionals, they tell
    // "not given" apart from any number.
    if (o.scale && o.size)
    {
        error = "give either --scale or --size, not both";
        return std::nullopt;
    }
    // The editor's own limits: half the design size to 13/10 of it.
    if (o.scale && (*o.scale < 0.5 || *o.scale > 1.3))
    {
        error = "--scale must be from 0.5 to 1.3 (the editor's smallest and largest size), not " +
                juce::String(*o.scale);
        return std::nullopt;
    }
    // Width and height are tested separately, each against its own range; their proportion is not
    // tested here. The greatest height is derived from the greatest width, so it follows any
    // change to that constant.
    if (o.size && (o.size->x < window_sizing::minimumWidth || o.size->x > window_sizing::maximumWidth ||
                   o.size->y < window_sizing::minimumHeight ||
                   o.size->y > window_sizing::heightForWidth(window_sizing::maximumWidth)))
    {
        error = "--size must lie within " + juce::String(window_sizing::minimumWidth) + "x" +
                juce::String(window_sizing::minimumHeight) + " and " +
                juce::String(window_sizing::maximumWidth) + "x" +
                juce::String(window_sizing::heightForWidth(window_sizing::maximumWidth)) +
                " (the editor's smallest and largest size)";
        return std::nullopt;
    }
    return o;
}
