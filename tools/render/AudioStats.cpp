/*
 * Computes peak, RMS, sounding length and spectral centroid of a rendered buffer in one call. The
 * peak covers the whole buffer; the other figures cover only the span from the first to the last
 * sample above -60 dBFS in some channel. That span is found first because both the RMS and the FFT
 * frames are cut to it. An empty buffer returns the struct's defaults, and one that stays below
 * the threshold returns with only the peak filled in.
 */
#include "AudioStats.h"

#include <cmath>
#include <complex>
#include <vector>

namespace
{
double toDb(double linear)
{
    return linear > 1e-10 ? 20.0 * std::log10(linear) : -200.0;
}

// In-place iterative radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // j counts in bit-reversed order: the carry runs down from the top bit. For n = 8, i = 1,
        // 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}
} // namespace

AudioStats analyseAudio(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    AudioStats stats;
    const int channels = audio.getNumChannels();
    const int n = audio.getNumSamples();
    if (channels == 0 || n == 0)
        return stats;

    std::vector<double> mono(static_cast<size_t>(n), 0.0);
    double peak = 0.0;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            const double x = audio.getSample(c, i);
            peak = std::max(peak, std::abs(x));
            // The mono mix feeds only the centroid, so content in opposite phase between channels
            // cancels there but still counts in peak and RMS.
            mono[static_cast<size_t>(i)] += x / channels;
        }
    stats.peakDb = toDb(peak);

    const double floor = std::pow(10.0, -60.0 / 20.0);
    int first = -1, last = -1;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
            if (std::abs(audio.getSample(c, i)) > floor)
            {
                if (first < 0)
                    first = i;
                last = i;
            }
    if (first < 0)
        return stats;
    stats.soundingSeconds = (last - first + 1) / sampleRate;

    double sum = 0.0;
    for (int c = 0; c < channels; ++c)
        for (int i = first; i <= last; ++i)
            sum += static_cast<double>(audio.getSample(c, i)) * audio.getSample(c, i);
    stats.rmsDb = toDb(std::sqrt(sum / (static_cast<double>(last - first + 1) * channels)));

    // Hann-windowed frames of 4096 with half overlap; magnitudes summed over frames.
    constexpr size_t frame = 4096;
    std::vector<double> magnitude(frame / 2, 0.0);
    std::vector<std::complex<double>> bins(frame);
    const auto end = static_cast<size_t>(last) + 1;
    for (auto start = static_cast<size_t>(first);; start += frame / 2)
    {
        for (size_t k = 0; k < frame; ++k)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * k / (frame - 1));
            const size_t i = start + k;
            // Past the last sounding sample the frame is zero-padded, so even a very short sound
            // gets one frame.
            bins[k] = i < end ? mono[i] * w : 0.0;
        }
        fft(bins);
        for (size_t k = 1; k < frame / 2; ++k)
            magnitude[k] += std::abs(bins[k]);
        // For a 5000-sample span frames start at 0 and 2048; the second reaches past the end and
        // is the last.
        if (start + frame >= end)
            break;
    }
    double weighted = 0.0, total = 0.0;
    for (size_t k = 1; k < frame / 2; ++k)
    {
        weighted += magnitude[k] * (k * sampleRate / frame);
        total += magnitude[k];
    }
    stats.centroidHz = total > 0.0 ? weighted / total : 0.0;
    return stats;
}
