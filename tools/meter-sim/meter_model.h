// The virtual meter's behaviour, apart from its pseudo-terminal: finds request frames in any
// byte stream (noise, the 0xAA filler between sessions) and makes the replies, with faults.
#pragma once

#include "device/frames.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

// The byte the program sends a hundred times at the end of every session.
constexpr uint8_t SessionFillerByte = 0xAA;

// What a bad line or a confused meter does to one reply.
struct ReplyFault {
    enum class Kind {
        None,
        Duplicate,      // the reply comes twice, the second time `ms` after the first
        OtherRegister,  // the reply carries the value of register `other` (valid CRC)
        GarbageBefore,  // `count` random bytes come just before the reply
        GarbageAfter,   // `count` random bytes come `ms` after the reply
        Split,          // the reply's first `count` bytes come, the rest `ms` later
    };
    Kind kind = Kind::None;
    int ms = 0;
    int count = 0;
    uint16_t other = 0;
};

// Bytes the meter sends, `atMs` after it sends its reply.
struct Emission {
    int atMs = 0;
    std::vector<uint8_t> bytes;
};

struct MeterConfig {
    uint16_t serialNumber = 0x00A3;
    uint16_t humidity = 4570;      // hundredths of a percent
    int16_t temperature = 2150;    // hundredths of a degree Celsius
    bool drift = false;            // values wander within the bounds below at every read
    int humidityMin = 2000, humidityMax = 8000;
    int temperatureMin = -1000, temperatureMax = 3500;
    uint8_t address = MeterAddress;  // the address the meter answers to
    // Faults
    bool silent = false;
    bool swapCrc = false;               // CRC bytes sent high byte first
    std::optional<uint8_t> replyAddress;  // answers carry another address
    long stopAfter = -1;                // stop answering after this many replies (-1: never)
    int delayMs = 0;                    // pause before each reply
    // Byte-level faults, each in this percentage of replies (drawn in this order, at most one
    // per reply), or as the plan says for each reply (its number from 0, and its register).
    int duplicatePercent = 0;
    int duplicateAfterMs = 8;
    int otherRegisterPercent = 0;
    int garbagePercent = 0;
    int splitPercent = 0;
    int splitGapMs = 700;
    std::function<ReplyFault(long index, uint16_t reg)> faultPlan;
    unsigned seed = 1;
};

class MeterModel {
public:
    explicit MeterModel(MeterConfig config);

    // Feeds one received byte; gives the reply when the byte completes a request for us.
    std::optional<Frame> feed(uint8_t byte);
    // The same, with the byte-level faults: what goes back on the line and when. The values
    // measured last stay in the registers until measure() (a meter measures about once a
    // session; the 0xAA filler at a session's end makes a wandering meter measure afresh).
    std::vector<Emission> respond(uint8_t byte);
    // Takes a new measurement: the values wander when asked to.
    void measure();

    long replies() const { return replies_; }
    long requests() const { return requests_; }
    uint16_t registerValue(uint16_t reg) const;
    const MeterConfig& config() const { return config_; }

private:
    Frame reply(uint16_t reg);
    ReplyFault drawFault(uint16_t reg);

    MeterConfig config_;
    std::vector<uint8_t> window_;
    long replies_ = 0;
    long requests_ = 0;
    bool answeredSinceMeasure_ = false;
    uint16_t lastRegister_ = 0;
    std::mt19937 random_;
};
