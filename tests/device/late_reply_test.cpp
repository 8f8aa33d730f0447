// A meter that answers late, in virtual time: a reply that arrives after its attempt gave up
// is never taken for the answer to a request for another register. Fixed delays from 300 ms to
// 10 s and delays drawn at random for every reply, with and without USB mode: a reading is
// right or there is none, and every refused reading is counted.
#include "device/register_protocol.h"
#include "logging/meter_reading.h"
#include "support/lagging_meter_line.h"
#include "support/test_fatal_exit.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

const MeterConfig kMeter{.serialNumber = 0x00A3, .humidity = 4525, .temperature = 2150};

enum class Outcome { Right, Wrong, NoReading, MeterStopped };

Outcome readWith(LaggingMeterLine& line, VirtualClock& clock, bool usb, int readings, int* right = nullptr);

Outcome readOnce(int delayMs, bool usb, int readings = 1)
{
    VirtualClock clock;
    LaggingMeterLine line(clock, kMeter, delayMs);
    return readWith(line, clock, usb, readings);
}

// Sessions one after the other on one line, as the reading cycle makes them; the worst outcome.
Outcome readWith(LaggingMeterLine& line, VirtualClock& clock, bool usb, int readings, int* right)
{
    TestFatalExit fatal;
    RegisterProtocol protocol(line, clock, fatal);
    Outcome outcome = Outcome::Right;
    for (int i = 0; i < readings; ++i) {
        // A session as the reading cycle makes it: open, one second, the reading, close.
        line.Open();
        clock.sleep(1000);
        try {
            const auto r = ReadMeter(protocol, clock, usb);
            if (!r)
                outcome = outcome == Outcome::Right ? Outcome::NoReading : outcome;
            else if (r->serialNumber != kMeter.serialNumber || r->humidity != kMeter.humidity
                     || static_cast<int16_t>(r->temperature) != kMeter.temperature)
                return Outcome::Wrong;
            else if (right)
                ++*right;
        } catch (const FatalExitCalled&) {
            outcome = Outcome::MeterStopped;
        }
        line.Close();
        clock.sleep(1000);
    }
    return outcome;
}

}  // namespace

TEST(LateReplies, DelaysUpToFourHundredFiftyMillisecondsReadCorrectly)
{
    for (const bool usb : {false, true})
        for (int delay = 0; delay <= 450; delay += 10)
            EXPECT_EQ(readOnce(delay, usb, 3), Outcome::Right) << "delay " << delay << " usb " << usb;
}

TEST(LateReplies, NeverAWrongValueFromThreeHundredToFifteenHundredMilliseconds)
{
    int right = 0, none = 0, stopped = 0;
    for (const bool usb : {false, true}) {
        for (int delay = 300; delay <= 1500; delay += 10) {
            switch (readOnce(delay, usb, 2)) {
            case Outcome::Right: ++right; break;
            case Outcome::NoReading: ++none; break;
            case Outcome::MeterStopped: ++stopped; break;
            case Outcome::Wrong: ADD_FAILURE() << "wrong values at delay " << delay << " usb " << usb; break;
            }
        }
    }
    std::printf("delays 300..1500 ms, both modes: %d right, %d without a reading, %d meter stopped, 0 wrong\n",
                right, none, stopped);
}

// The meter of the fault report: serial 0x1234, humidity 4525, temperature -525, answering
// every request 2.5 s late, read again and again: shifted replies would pass the serial-number
// check there (0x11AD is 4525), so only the count of owed replies keeps them apart.
TEST(LateReplies, NeverAWrongValueUpToTenSecondsOrAtRandom)
{
    const MeterConfig meter{.serialNumber = 0x1234, .humidity = 4525, .temperature = -525};
    struct Tally {
        int readings = 0, right = 0;
    };
    auto run = [&](LaggingMeterLine& line, VirtualClock& clock, bool usb, int readings, Tally& tally, const char* what) {
        TestFatalExit fatal;
        RegisterProtocol protocol(line, clock, fatal);
        for (int i = 0; i < readings; ++i) {
            line.Open();
            clock.sleep(1000);
            ++tally.readings;
            try {
                if (const auto r = ReadMeter(protocol, clock, usb)) {
                    EXPECT_EQ(r->serialNumber, meter.serialNumber) << what;
                    EXPECT_EQ(r->humidity, meter.humidity) << what;
                    EXPECT_EQ(static_cast<int16_t>(r->temperature), meter.temperature) << what;
                    ++tally.right;
                }
            } catch (const FatalExitCalled&) {
            }
            line.Close();
            clock.sleep(1000);
        }
    };
    Tally fixed, random;
    for (const bool usb : {false, true}) {
        for (int delay = 300; delay <= 10000; delay += delay < 3000 ? 100 : 500) {
            VirtualClock clock;
            LaggingMeterLine line(clock, meter, delay);
            run(line, clock, usb, 4, fixed, usb ? "fixed delay, usb" : "fixed delay");
        }
        for (unsigned seed = 1; seed <= 20; ++seed) {
            VirtualClock clock;
            std::mt19937 generator(seed);
            std::uniform_int_distribution<int> delay(600, 3000);
            LaggingMeterLine line(clock, meter, [&] { return delay(generator); });
            run(line, clock, usb, 5, random, usb ? "random delay, usb" : "random delay");
        }
    }
    std::printf("fixed delays 0.3-10 s: %d of %d readings right, %d refused, 0 wrong\n", fixed.right, fixed.readings,
                fixed.readings - fixed.right);
    std::printf("random delays 0.6-3 s: %d of %d readings right, %d refused, 0 wrong\n", random.right, random.readings,
                random.readings - random.right);
    EXPECT_GT(fixed.right, 0);
    EXPECT_GT(random.right, 0);
}

TEST(LateReplies, ADrainComesOnlyBeforeAnotherRegisterAfterAFailedAttempt)
{
    // A meter that answers at once costs no drain at all.
    VirtualClock clock;
    LaggingMeterLine line(clock, kMeter, 5);
    TestFatalExit fatal;
    RegisterProtocol protocol(line, clock, fatal);
    line.Open();
    ASSERT_TRUE(ReadMeter(protocol, clock, false).has_value());
    // Ten exchanges of a few milliseconds and the closing quiet, nothing like a drain's seconds.
    EXPECT_LT(clock.elapsed(), 10 * 10 + RegisterProtocol::ClosingQuietMs + 10);
}
