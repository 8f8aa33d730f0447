/*
 * The meter's behaviour is built from a stream of single bytes. feed keeps the last six bytes and
 * recognises a read request addressed to this meter with a valid CRC, counts it, and gives the
 * reply frame unless silence or the reply limit holds. respond wraps feed, picks at most one fault
 * for the reply (from the plan, or by percentage draws) and shapes the frame into timed emissions.
 * The values live in the model's own copy of the config, which measure changes and registerValue
 * reads. A single mt19937 seeded from config.seed drives drift, fault draws and garbage bytes, so
 * the same seed and input give the same output.
 */
#include "meter_model.h"

#include <algorithm>

MeterModel::MeterModel(MeterConfig config) : config_(config), random_(config.seed)
{
    // A wandering meter starts from a measurement of its own: two of them started together
    // do not give the same first reading.
    if (config_.drift)
        measure();
}

std::optional<Frame> MeterModel::feed(uint8_t byte)
{
    // Measures only on a filler byte after at least one answer since the last measurement. The
    // hundred filler bytes at a session's end therefore give one new reading, not a hundred.
    if (byte == SessionFillerByte && answeredSinceMeasure_ && config_.drift) {
        measure();
        answeredSinceMeasure_ = false;
    }
    window_.push_back(byte);
    if (window_.size() > 6)
        window_.erase(window_.begin());
    if (window_.size() < 6)
        return std::nullopt;
    const std::span<const uint8_t, 6> frame(window_.data(), 6);
    // On a mismatch the window is kept, so noise shifts out one byte at a time and a request after
    // it is still found.
    if (frame[0] != config_.address || frame[1] != ReadFunction || !frameCrcValid(frame))
        return std::nullopt;
    const uint16_t reg = frameWord(frame);
    // Clearing stops the bytes of this request from being counted again as part of the next six.
    window_.clear();
    ++requests_;
    // For example, with stopAfter 2, the third request is counted in requests_ but gets no reply.
    if (config_.silent || (config_.stopAfter >= 0 && replies_ >= config_.stopAfter))
        return std::nullopt;
    ++replies_;
    answeredSinceMeasure_ = true;
    lastRegister_ = reg;
    return reply(reg);
}

ReplyFault MeterModel::drawFault(uint16_t reg)
{
    // feed has already incremented replies_, so the plan sees replies numbered from 0.
    if (config_.faultPlan)
        return config_.faultPlan(replies_ - 1, reg);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> count(1, 8);
    ReplyFault f;
    // Each branch draws a fresh number only if the earlier ones failed. With duplicate 50 and
    // other-register 50, about 25 % of replies get the other register.
    if (percent(random_) < config_.duplicatePercent) {
        f.kind = ReplyFault::Kind::Duplicate;
        f.ms = config_.duplicateAfterMs;
    } else if (percent(random_) < config_.otherRegisterPercent) {
        f.kind = ReplyFault::Kind::OtherRegister;
        const uint16_t others[] = {RegSerialNumber, RegHumidity, RegTemperature};
        // Redraws until the register differs from the one asked for; at least two of the three
        // always differ.
        do
            f.other = others[std::uniform_int_distribution<int>(0, 2)(random_)];
        while (f.other == reg);
    } else if (percent(random_) < config_.garbagePercent) {
        f.kind = percent(random_) < 50 ? ReplyFault::Kind::GarbageBefore : ReplyFault::Kind::GarbageAfter;
        f.count = count(random_);
        f.ms = 5;
    } else if (percent(random_) < config_.splitPercent) {
        f.kind = ReplyFault::Kind::Split;
        // A cut after 1 to 5 of the six bytes leaves both parts non-empty; the clamp below holds
        // plan-supplied counts to the same range.
        f.count = std::uniform_int_distribution<int>(1, 5)(random_);
        f.ms = config_.splitGapMs;
    }
    return f;
}

std::vector<Emission> MeterModel::respond(uint8_t byte)
{
    const std::optional<Frame> frame = feed(byte);
    if (!frame)
        return {};
    const uint16_t reg = lastRegister_;
    const ReplyFault fault = drawFault(reg);
    const std::vector<uint8_t> bytes(frame->begin(), frame->end());
    auto garbage = [this](int n) {
        std::vector<uint8_t> g(static_cast<size_t>(n));
        for (auto& b : g)
            b = static_cast<uint8_t>(random_());
        return g;
    };
    switch (fault.kind) {
    case ReplyFault::Kind::None:
        break;
    case ReplyFault::Kind::Duplicate:
        return {{0, bytes}, {fault.ms, bytes}};
    case ReplyFault::Kind::OtherRegister: {
        const Frame other = reply(fault.other);
        return {{0, std::vector<uint8_t>(other.begin(), other.end())}};
    }
    case ReplyFault::Kind::GarbageBefore: {
        std::vector<uint8_t> all = garbage(fault.count);
        all.insert(all.end(), bytes.begin(), bytes.end());
        return {{0, all}};
    }
    case ReplyFault::Kind::GarbageAfter:
        return {{0, bytes}, {fault.ms, garbage(fault.count)}};
    case ReplyFault::Kind::Split: {
        const auto cut = bytes.begin() + std::clamp(fault.count, 1, 5);
        return {{0, std::vector<uint8_t>(bytes.begin(), cut)}, {fault.ms, std::vector<uint8_t>(cut, bytes.end())}};
    }
    }
    return {{0, bytes}};
}

void MeterModel::measure()
{
    // Each measurement moves humidity by up to ±25 and temperature by up to ±8 raw units, then
    // clamps them into their bounds.
    auto wander = [this](int value, int step, int lo, int hi) {
        std::uniform_int_distribution<int> d(-step, step);
        return std::clamp(value + d(random_), lo, hi);
    };
    config_.humidity = static_cast<uint16_t>(wander(config_.humidity, 25, config_.humidityMin, config_.humidityMax));
    config_.temperature = static_cast<int16_t>(wander(config_.temperature, 8, config_.temperatureMin, config_.temperatureMax));
}

uint16_t MeterModel::registerValue(uint16_t reg) const
{
    switch (reg) {
    case RegSerialNumber:
        return config_.serialNumber;
    case RegHumidity:
        return config_.humidity;
    case RegTemperature:
        return static_cast<uint16_t>(config_.temperature);
    default:
        return 0;
    }
}

Frame MeterModel::reply(uint16_t reg)
{
    // replyAddress, when set, replaces the real address. swapCrc exchanges bytes 4 and 5 of the
    // frame.
    Frame f = makeFrame(config_.replyAddress.value_or(config_.address), ReadFunction, registerValue(reg));
    if (config_.swapCrc)
        std::swap(f[4], f[5]);
    return f;
}
