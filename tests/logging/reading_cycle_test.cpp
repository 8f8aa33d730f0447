// The reading cycle over a meter session on its own thread, in virtual time: each way a reading
// can end comes back as its own outcome, so that its owner can say which it was (a meter whose
// replies came out of step is not a meter that did not answer).
#include "logging/reading_cycle.h"
#include "device/meter_session.h"
#include "support/lagging_meter_line.h"
#include "support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

const MeterConfig kMeter{.serialNumber = 0x00B7, .humidity = 4567, .temperature = -234};

// One reading through the cycle on a meter of that configuration; its outcome, or nothing
// when the cycle never finished.
std::optional<ReadingOutcome> readThroughCycle(const MeterConfig& config)
{
    VirtualClock clock;
    MeterSession session(std::make_unique<LaggingMeterLine>(clock, config, 5), clock);
    ReadingCycle cycle(session);
    std::optional<ReadingOutcome> outcome;
    QEventLoop loop;
    QObject::connect(&cycle, &ReadingCycle::finished, &loop, [&](const ReadingOutcome& o) {
        outcome = o;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // real time: a cycle that never ends
    if (!cycle.start(QStringLiteral("COM1"), false))
        return std::nullopt;
    loop.exec();
    return outcome;
}

const char* kindName(ReadingOutcome::Kind kind)
{
    switch (kind) {
    case ReadingOutcome::Kind::Taken: return "taken";
    case ReadingOutcome::Kind::CannotOpen: return "cannot open";
    case ReadingOutcome::Kind::NoAnswer: return "no answer";
    case ReadingOutcome::Kind::OutOfStep: return "out of step";
    case ReadingOutcome::Kind::StoppedAnswering: return "stopped answering";
    }
    return "?";
}

struct OutcomeCase {
    const char* what;
    MeterConfig meter;
    ReadingOutcome::Kind expected;
};

MeterConfig with(void (*change)(MeterConfig&))
{
    MeterConfig config = kMeter;
    change(config);
    return config;
}

}  // namespace

TEST(ReadingCycle, EachEndOfAReadingComesBackAsItsOwnOutcome)
{
    const OutcomeCase cases[] = {
        {"a meter that answers everything", kMeter, ReadingOutcome::Kind::Taken},
        {"a meter that never answers", with([](MeterConfig& c) { c.silent = true; }), ReadingOutcome::Kind::NoAnswer},
        // The serial number's reply comes twice: the bytes of the repeat answer no request.
        {"a reply repeated", with([](MeterConfig& c) {
             c.faultPlan = [](long reply, uint16_t) {
                 return reply == 1 ? ReplyFault{.kind = ReplyFault::Kind::Duplicate, .ms = 8} : ReplyFault{};
             };
         }),
         ReadingOutcome::Kind::OutOfStep},
        // A reply comes again once the next request has gone out: it passes for that one's answer
        // unless the count of bytes owed gives it away.
        {"a reply repeated late, after the next request", with([](MeterConfig& c) {
             c.faultPlan = [](long reply, uint16_t) {
                 return reply == 3 ? ReplyFault{.kind = ReplyFault::Kind::Duplicate, .ms = 60} : ReplyFault{};
             };
         }),
         ReadingOutcome::Kind::OutOfStep},
        {"a meter that answers the probe and then stops", with([](MeterConfig& c) { c.stopAfter = 2; }),
         ReadingOutcome::Kind::StoppedAnswering},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ReadingOutcome> outcome = readThroughCycle(c.meter);
        ASSERT_TRUE(outcome) << "the cycle never finished";
        EXPECT_STREQ(kindName(outcome->kind), kindName(c.expected));
        if (c.expected == ReadingOutcome::Kind::Taken) {
            EXPECT_EQ(outcome->reading.serialNumber, kMeter.serialNumber);
            EXPECT_EQ(outcome->reading.humidity, kMeter.humidity);
            EXPECT_EQ(int16_t(outcome->reading.temperature), kMeter.temperature);
        }
    }
}
