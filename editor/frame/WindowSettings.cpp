/*
 * Keeps the editor scale as a single attribute in a small XML file, checking the range only on
 * reading, so that a number written outside it comes back as absent.
 */
#include "WindowSettings.h"

#include "presets/SettingsXml.h"

namespace window_settings
{
std::optional<double> readScale(const juce::File& file)
{
    // A file that is not a small, regular, well-formed file counts as absent.
    const auto settings = velmor::readSettingsXml(file);
    const auto& xml = settings.xml;
    if (xml == nullptr || !xml->hasAttribute("scale"))
        return std::nullopt;
    const auto scale = xml->getDoubleAttribute("scale");
    // The test is negated so that NaN, which fails both comparisons, is rejected as well.
    if (!(scale >= minimumScale && scale <= maximumScale))
        return std::nullopt;
    return scale;
}

bool writeScale(const juce::File& file, double scale)
{
    if (file == juce::File() || !file.getParentDirectory().createDirectory())
        return false;
    juce::XmlElement root("VelmorWindow");
    root.setAttribute("scale", scale);
    return root.writeTo(file);
}
} // namespace window_settings
