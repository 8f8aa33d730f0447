#include "device/register_protocol.h"

#include "platform/clock.h"
#include "device/com_error.h"
#include "device/fatal_exit.h"
#include "device/serial_line.h"

#include <algorithm>
#include <cstdlib>

RegisterProtocol::RegisterProtocol(SerialLine& line, Clock& clock, FatalExit& fatal)
    : line_(line), clock_(clock), fatal_(fatal)
{
}

void RegisterProtocol::Crc16Update(uint8_t byte)
{
    crc_ = crc16Step(crc_, byte);
}

namespace {

qint64 clockMs(const Clock& clock)
{
    return clock.now().toMSecsSinceEpoch();
}

constexpr int FrameSize = 6;

}  // namespace

bool RegisterProtocol::counting() const
{
    return line_.Received() >= 0;
}

void RegisterProtocol::writeOff()
{
    owed_.clear();
    paid_ = 0;
}

void RegisterProtocol::followLine()
{
    const qint64 received = line_.Received();
    if (received < 0)
        return;
    const qint64 now = clockMs(clock_);
    if (received < seen_) {
        // Opened again: what was owed is carried into the new count, unless it is long lost.
        if (now - lastActivityMs_ >= LateReplyQuietMs)
            writeOff();
        seen_ = 0;
    }
    qint64 fresh = received - seen_;
    if (fresh > 0)
        lastActivityMs_ = now;
    seen_ = received;
    while (fresh > 0 && !owed_.empty()) {
        const qint64 take = std::min<qint64>(fresh, FrameSize - paid_);
        paid_ += static_cast<int>(take);
        fresh -= take;
        if (paid_ == FrameSize) {
            if (owed_.front().givenUp)
                slowMeter_ = true;
            owed_.pop_front();
            paid_ = 0;
        }
    }
    // Bytes no request asked for: a repeated reply, noise, another program's answer. They
    // are not kept as credit for replies to come, and the exchange can no longer be trusted.
    if (fresh > 0)
        surplus_ = true;
    // Replies owed on a line that has been quiet for LateReplyQuietMs are lost.
    if (!owed_.empty() && now - lastActivityMs_ >= LateReplyQuietMs)
        writeOff();
}

qint64 RegisterProtocol::owedBytes()
{
    followLine();
    if (!counting())
        return 0;
    return static_cast<qint64>(owed_.size()) * FrameSize - paid_;
}

bool RegisterProtocol::inStepFor(uint16_t reg)
{
    if (!counting()) {
        if (!anySent_ || reg == lastRegister_)
            return true;
        // A line that cannot count: after a failed attempt nothing proves the replies in step.
        const bool inStep = !failedSince_;
        failedSince_ = false;
        return inStep;
    }
    followLine();
    if (std::all_of(owed_.begin(), owed_.end(), [reg](const Owed& o) { return o.reg == reg; }))
        return true;
    const qint64 owed = owedBytes();
    bool arrived = false;
    try {
        arrived = line_.AwaitReceived(line_.Received() + owed, LateReplyQuietMs, LateReplyLimitMs);
    } catch (const ComError&) {
    }
    followLine();
    if (arrived)
        return true;
    writeOff();  // nothing more is expected
    return false;
}

void RegisterProtocol::transfer(bool usb, uint16_t reg)
{
    if (usb) {
        line_.Write(request_.data(), 6, true);
    } else {
        // Whatever came in before the last request byte (stale replies, an echo of the
        // request on a two-wire line) is dropped, so only the answer can form the reply.
        line_.Write(request_.data(), 5, true);
        line_.PurgeInput();
        followLine();
        line_.Write(request_.data() + 5, 1, true);
    }
    owed_.push_back({reg, false});
    anySent_ = true;
    lastActivityMs_ = lastRequestMs_ = clockMs(clock_);
}

bool RegisterProtocol::attempt(uint8_t address, uint16_t reg, bool usb, bool checkEcho)
{
    request_ = {address, ReadFunction, static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg & 0xFF), 0, 0};
    crc_ = 0xFFFF;
    for (int i = 0; i < 4; ++i)
        Crc16Update(request_[i]);
    request_[4] = static_cast<uint8_t>(crc_ & 0xFF);
    request_[5] = static_cast<uint8_t>(crc_ >> 8);

    followLine();
    clock_.sleep(2);
    lastRegister_ = reg;
    const bool count = counting();
    // A slow meter's reply to the request before is still on its way: wait for it rather than
    // ask again.
    const bool awaitOwed = count && slowMeter_ && paid_ == 0 && !owed_.empty() && owed_.back().reg == reg
        && clockMs(clock_) - lastRequestMs_ < SlowReplyLimitMs;
    // The register the bytes read answer, by the ledger (a line that cannot count: the one asked);
    // a counting line whose ledger owes nothing reads bytes that answer no request.
    bool answersARequest = !count;
    uint16_t answers = reg;
    try {
        if (!awaitOwed)
            transfer(usb, reg);
        followLine();
        if (count && paid_ > 0) {
            // The rest of a reply taken in part comes first; a reply read must start where one begins.
            Frame rest{};
            line_.Read(rest.data(), FrameSize - paid_, true);
            followLine();
        }
        if (count && !owed_.empty()) {
            answersARequest = true;
            answers = owed_.front().reg;
        }
        line_.Read(reply_.data(), 6, true);
    } catch (const ComError&) {
        reply_.fill(0);
    }
    // What came is counted now: the line may be closed and opened again before the next look.
    followLine();
    clock_.sleep(2);

    crc_ = 0xFFFF;
    for (int i = 0; i < 4; ++i)
        Crc16Update(reply_[i]);
    bool ok = crc_ == static_cast<uint16_t>(reply_[4] + 256 * reply_[5]);
    if (ok && checkEcho)
        ok = reply_[0] == request_[0] && reply_[1] == request_[1];
    // A reply that pays a request for another register never passes for this one's.
    if (ok && (!answersARequest || answers != reg))
        ok = false;
    if (ok)
        return true;

    // A late answer must not feed the next attempt; one later still may come yet.
    failedSince_ = true;
    for (Owed& o : owed_)
        o.givenUp = true;
    try {
        line_.PurgeInput();
        line_.PurgeOutput();
    } catch (const ComError&) {
    }
    followLine();
    clock_.sleep(100);
    // A reply that came only in part lost its rest on the line: it is owed no more, and a rest
    // that still comes is a surplus.
    if (paid_ > 0) {
        owed_.pop_front();
        paid_ = 0;
    }
    return false;
}

bool RegisterProtocol::ProbeDevice(uint8_t address, bool usb)
{
    // Replies owed from an earlier exchange are awaited first; when they do not come, they are
    // written off and the probe counts as unanswered.
    if (!inStepFor(RegHumidity)) {
        attempt_ = 0;
        return false;
    }
    // Bytes on the line before the first request of an exchange answer nothing of it (a reply
    // still coming for another program's request): they go, in USB mode too.
    try {
        line_.PurgeInput();
    } catch (const ComError&) {
    }
    followLine();
    surplus_ = false;
    for (attempt_ = 1; attempt_ <= ProbeAttempts; ++attempt_)
        if (attempt(address, RegHumidity, usb, false))
            return true;
    attempt_ = ProbeAttempts;
    return false;
}

uint16_t RegisterProtocol::ReadRegister(uint8_t address, uint16_t reg, bool usb)
{
    if (!inStepFor(reg))
        throw RepliesOutOfStep{};
    for (attempt_ = 1; attempt_ <= ReadAttempts; ++attempt_)
        if (attempt(address, reg, usb, true))
            return frameWord(reply_);
    attempt_ = ReadAttempts;
    DeviceNotResponding();
}

std::optional<uint16_t> RegisterProtocol::ReadMeterNumber(uint8_t address, bool usb)
{
    try {
        const uint16_t serial = ReadRegister(address, RegSerialNumber, usb);
        if (ReadRegister(address, RegSerialNumber, usb) == serial && endExchange())
            return serial;
    } catch (const RepliesOutOfStep&) {
    }
    return std::nullopt;
}

bool RegisterProtocol::endExchange()
{
    followLine();
    if (!counting())
        return true;
    // Replies still owed may come meanwhile; one byte beyond them is a surplus.
    try {
        line_.AwaitReceived(line_.Received() + owedBytes() + 1, ClosingQuietMs, ClosingQuietMs);
    } catch (const ComError&) {
    }
    followLine();
    return !surplus_;
}

void RegisterProtocol::DeviceNotResponding()
{
    fatal_.deviceNotResponding();
    std::abort();  // an end that returned would leave the caller without a value
}
