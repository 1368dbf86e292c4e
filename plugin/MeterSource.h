#pragma once

// What the output meter reads: the peak of the last rendered block per channel.
class MeterSource
{
public:
    virtual ~MeterSource() = default;
    virtual float getMeterLevel(bool outputSide, int channel) const = 0;
};
