// The meter's register protocol: ProbeDevice (is a meter answering?), ReadRegister (one
// register, retried hard) and DeviceNotResponding (the end when a meter stops answering).
// The caller opens the port, raises the lines and waits before the first request.
#pragma once

#include "device/frames.h"

#include <QtGlobal>

#include <deque>
#include <optional>

class Clock;
class FatalExit;
class SerialLine;

// The replies on the line could not be brought back in step with the requests: a reply still
// owed did not come. No value of this exchange may be trusted.
struct RepliesOutOfStep {};

class RegisterProtocol {
public:
    static constexpr int ProbeAttempts = 10;
    static constexpr int ReadAttempts = 50;
    // Replies carry no register number, so the protocol keeps a ledger: every request sent is
    // owed six bytes, and the bytes that come off the line pay the requests in the order they
    // were sent, so every reply is known to answer the request it pays. Before a request for
    // another register than the last one, the replies still owed are awaited (and dropped)
    // while bytes keep coming, until nothing has come for LateReplyQuietMs (at most
    // LateReplyLimitMs in all). Owed replies whose line has been quiet for that long are lost.
    static constexpr int LateReplyQuietMs = 12000;
    static constexpr int LateReplyLimitMs = 60000;
    // Once a reply has come after its attempt gave up, the meter is known to answer slowly: an
    // attempt whose request still owes its whole reply then waits for that reply instead of
    // asking again (asking again would purge it), for up to SlowReplyLimitMs after the request.
    static constexpr int SlowReplyLimitMs = 3000;
    // After the last reply of an exchange the line must stay quiet for this long.
    static constexpr int ClosingQuietMs = 100;

    RegisterProtocol(SerialLine& line, Clock& clock, FatalExit& fatal);

    // One CRC step on the shared accumulator.
    void Crc16Update(uint8_t byte);

    // True when a reply with a correct CRC came within 10 attempts (address and function
    // code of the reply are not looked at). Replies owed from before that never come are
    // written off here, and the probe then counts as unanswered. A probe starts an exchange:
    // see endExchange().
    bool ProbeDevice(uint8_t address, bool usb);
    // The register's 16 bits as unsigned; after 50 failed attempts the program ends. A reply
    // is taken only when the ledger shows it answers a request for this register: a reply that
    // arrives after its attempt gave up is never taken for another register's value, and a
    // request for another register waits until every owed reply has come. When one does not
    // come, the exchange is out of step: RepliesOutOfStep.
    uint16_t ReadRegister(uint8_t address, uint16_t reg, bool usb);
    [[noreturn]] void DeviceNotResponding();

    // The end of an exchange begun by ProbeDevice: waits ClosingQuietMs for bytes beyond the
    // replies still owed. True when every byte taken off the line since the probe began
    // answered a request of the exchange: nothing duplicated, nothing no request asked for. A
    // line that cannot count bytes proves nothing either way (true).
    bool endExchange();
    // No byte that no request asked for has come off the line since the exchange began.
    bool inStep() const { return !surplus_; }

    const Frame& request() const { return request_; }
    const Frame& reply() const { return reply_; }
    uint16_t accumulator() const { return crc_; }
    int attempts() const { return attempt_; }
    // The meter's serial number, read twice, the exchange then ended: nothing when the two
    // differ or the replies come out of step (a late or repeated reply taken for the answer
    // would give another register's value).
    std::optional<uint16_t> ReadMeterNumber(uint8_t address, bool usb);
    // Reply bytes still owed on the line (0 when none, or when the line cannot count).
    qint64 owedBytes();

private:
    bool attempt(uint8_t address, uint16_t reg, bool usb, bool checkEcho);
    void transfer(bool usb, uint16_t reg);
    // Pays the owed replies with the bytes taken off the line since the last look; bytes
    // beyond them are a surplus. A line opened again starts counting afresh, with what was
    // owed before carried over (a meter may still answer the last session's requests), unless
    // the line has been quiet for LateReplyQuietMs since.
    void followLine();
    // Before a request for reg: false when replies owed for another register did not come
    // (they are written off then).
    bool inStepFor(uint16_t reg);
    bool counting() const;
    void writeOff();

    struct Owed {
        uint16_t reg;
        bool givenUp;  // its attempt failed before the reply came
    };

    SerialLine& line_;
    Clock& clock_;
    FatalExit& fatal_;
    Frame request_{};
    Frame reply_{};  // kept from one attempt to the next; zeroed only by a failed transfer
    uint16_t crc_ = 0xFFFF;
    int attempt_ = 0;
    std::deque<Owed> owed_;      // requests sent whose reply has not wholly come, oldest first
    int paid_ = 0;               // bytes of the oldest owed reply already taken
    qint64 seen_ = 0;            // the line's count when last looked at
    qint64 lastActivityMs_ = 0;  // the clock's time of the last request sent or byte seen
    qint64 lastRequestMs_ = 0;   // the clock's time of the last request sent
    bool surplus_ = false;       // bytes beyond every owed reply came since the exchange began
    bool slowMeter_ = false;     // a reply has come after its attempt gave up
    bool anySent_ = false;
    uint16_t lastRegister_ = 0;  // of the last request sent
    bool failedSince_ = false;   // an attempt failed since the ledger was last even (lines that cannot count)
};
