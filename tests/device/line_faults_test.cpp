// Faults at the level of the line's bytes, in virtual time: a reply repeated, a reply for
// another register, garbage before or after a reply, a reply in two parts, a meter that always
// answers late. Whatever the line does, a reading carries the meter's own values or there is
// none (and it is counted as out of step): never a value of another register or another byte.
#include "device/register_protocol.h"
#include "logging/meter_reading.h"
#include "support/lagging_meter_line.h"
#include "support/test_fatal_exit.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Values chosen so that a value slid into another's place cannot pass for it: the serial number
// as humidity would be 1,63 %, the humidity as temperature 45,67 °C.
const MeterConfig kMeter{.serialNumber = 0x00A3, .humidity = 4567, .temperature = -234};

enum class Outcome { Right, Wrong, Refused, NoAnswer, MeterStopped };

std::string name(Outcome o)
{
    switch (o) {
    case Outcome::Right: return "right";
    case Outcome::Wrong: return "WRONG";
    case Outcome::Refused: return "refused";
    case Outcome::NoAnswer: return "no answer";
    case Outcome::MeterStopped: return "meter stopped";
    }
    return "?";
}

// One reading as the reading cycle makes it: open, one second, the reading, the filler, close.
Outcome readOnce(LaggingMeterLine& line, RegisterProtocol& protocol, VirtualClock& clock, bool usb)
{
    Outcome outcome = Outcome::Right;
    line.Open();
    clock.sleep(1000);
    try {
        bool outOfStep = false;
        const auto r = ReadMeter(protocol, clock, usb, &outOfStep);
        if (!r)
            outcome = outOfStep ? Outcome::Refused : Outcome::NoAnswer;
        else if (r->serialNumber != kMeter.serialNumber || r->humidity != kMeter.humidity
                 || static_cast<int16_t>(r->temperature) != kMeter.temperature)
            outcome = Outcome::Wrong;
    } catch (const FatalExitCalled&) {
        outcome = Outcome::MeterStopped;
    }
    for (int i = 0; i < 100; ++i)
        line.WriteByte(0xAA);
    line.Close();
    clock.sleep(1000);
    return outcome;
}

// The reading with one fault on its reply number `index` (0 is the probe's), then a clean one
// on the same line: the fault must not reach into the next reading either.
std::pair<Outcome, Outcome> readWithFault(ReplyFault fault, long index, bool usb)
{
    VirtualClock clock;
    MeterConfig config = kMeter;
    config.faultPlan = [=](long reply, uint16_t) { return reply == index ? fault : ReplyFault{}; };
    LaggingMeterLine line(clock, config, 5);
    TestFatalExit fatal;
    RegisterProtocol protocol(line, clock, fatal);
    const Outcome first = readOnce(line, protocol, clock, usb);
    const Outcome second = readOnce(line, protocol, clock, usb);
    return {first, second};
}

// The replies of a clean reading: probe, serial number, then two rounds of humidity, serial
// number, temperature, serial number.
constexpr long kRepliesOfAReading = 10;

}  // namespace

TEST(LineFaults, AReadingWithAnyByteNoRequestAskedForIsRefused)
{
    struct Case {
        const char* what;
        ReplyFault fault;
    };
    const Case cases[] = {
        {"repeated 8 ms later", {.kind = ReplyFault::Kind::Duplicate, .ms = 8}},
        {"repeated at once", {.kind = ReplyFault::Kind::Duplicate, .ms = 0}},
        {"repeated 60 ms later", {.kind = ReplyFault::Kind::Duplicate, .ms = 60}},
        {"one garbage byte before", {.kind = ReplyFault::Kind::GarbageBefore, .count = 1}},
        {"six garbage bytes before", {.kind = ReplyFault::Kind::GarbageBefore, .count = 6}},
        {"one garbage byte after", {.kind = ReplyFault::Kind::GarbageAfter, .ms = 5, .count = 1}},
        {"eight garbage bytes after", {.kind = ReplyFault::Kind::GarbageAfter, .ms = 20, .count = 8}},
    };
    for (const bool usb : {false, true})
        for (const Case& c : cases)
            for (long index = 0; index < kRepliesOfAReading; ++index) {
                const auto [first, second] = readWithFault(c.fault, index, usb);
                EXPECT_EQ(name(first), name(Outcome::Refused)) << c.what << ", reply " << index << ", usb " << usb;
                EXPECT_EQ(name(second), name(Outcome::Right)) << c.what << ", reply " << index << ", usb " << usb;
            }
}

TEST(LineFaults, AReplyForAnotherRegisterNeverPassesForTheOneAsked)
{
    const uint16_t registers[] = {RegSerialNumber, RegHumidity, RegTemperature};
    for (const bool usb : {false, true})
        for (const uint16_t other : registers)
            for (long index = 0; index < kRepliesOfAReading; ++index) {
                const auto [first, second] =
                    readWithFault({.kind = ReplyFault::Kind::OtherRegister, .other = other}, index, usb);
                // The probe's value is not used, and a value read wrong once is read again.
                EXPECT_NE(name(first), name(Outcome::Wrong)) << "register " << other << ", reply " << index;
                EXPECT_NE(name(first), name(Outcome::NoAnswer)) << "register " << other << ", reply " << index;
                EXPECT_EQ(name(second), name(Outcome::Right)) << "register " << other << ", reply " << index;
            }
}

TEST(LineFaults, AReplyInTwoPartsIsReadOrRefusedNeverMisread)
{
    for (const bool usb : {false, true})
        for (const int gapMs : {100, 400, 700, 2000})
            for (const int part : {1, 3, 5})
                for (long index = 0; index < kRepliesOfAReading; ++index) {
                    const auto [first, second] =
                        readWithFault({.kind = ReplyFault::Kind::Split, .ms = gapMs, .count = part}, index, usb);
                    const std::string where = "gap " + std::to_string(gapMs) + " ms, part " + std::to_string(part)
                        + ", reply " + std::to_string(index) + ", usb " + std::to_string(usb);
                    if (gapMs < 400)
                        EXPECT_EQ(name(first), name(Outcome::Right)) << where << ": within the read's 500 ms";
                    else
                        EXPECT_NE(name(first), name(Outcome::Wrong)) << where;
                    EXPECT_EQ(name(second), name(Outcome::Right)) << where;
                }
}

TEST(LineFaults, AMeterThatAlwaysAnswersLateIsRead)
{
    // Every reply 0.6 to 2.5 s late: after the first late reply the protocol waits for the
    // replies instead of asking again, so every reading is taken, in both modes.
    for (const bool usb : {false, true})
        for (const int delay : {600, 1000, 2500}) {
            VirtualClock clock;
            LaggingMeterLine line(clock, kMeter, delay);
            TestFatalExit fatal;
            RegisterProtocol protocol(line, clock, fatal);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(name(readOnce(line, protocol, clock, usb)), name(Outcome::Right))
                    << "delay " << delay << " ms, reading " << i << ", usb " << usb;
        }
}

TEST(LineFaults, NeverAWrongValueWhenFaultsComeAtRandom)
{
    // A third of the replies have a fault of any kind; many readings are refused, none is wrong.
    int right = 0, refused = 0, other = 0;
    for (const bool usb : {false, true})
        for (unsigned seed = 1; seed <= 12; ++seed) {
            VirtualClock clock;
            MeterConfig config = kMeter;
            config.duplicatePercent = 10;
            config.otherRegisterPercent = 10;
            config.garbagePercent = 10;
            config.splitPercent = 5;
            config.seed = seed;
            LaggingMeterLine line(clock, config, 5);
            TestFatalExit fatal;
            RegisterProtocol protocol(line, clock, fatal);
            for (int i = 0; i < 10; ++i) {
                const Outcome o = readOnce(line, protocol, clock, usb);
                ASSERT_NE(name(o), name(Outcome::Wrong)) << "seed " << seed << ", reading " << i << ", usb " << usb;
                (o == Outcome::Right ? right : o == Outcome::Refused ? refused : other)++;
            }
        }
    std::printf("faults in a third of the replies: %d readings right, %d refused, %d other, 0 wrong\n", right, refused,
                other);
    EXPECT_GT(right, 0);
}
