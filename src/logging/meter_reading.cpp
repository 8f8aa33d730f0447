#include "logging/meter_reading.h"

#include "platform/clock.h"
#include "device/register_protocol.h"
#include "platform/date_time.h"

MeasurementRecord MeterReading::record() const
{
    return MeasurementRecord{dt, static_cast<int16_t>(humidity), static_cast<int16_t>(temperature)};
}

std::optional<MeterReading> ReadMeter(RegisterProtocol& protocol, Clock& clock, bool usb, bool* outOfStep)
{
    if (outOfStep)
        *outOfStep = false;
    if (!protocol.ProbeDevice(MeterAddress, usb))
        return std::nullopt;
    MeterReading r;
    const QDateTime now = clock.now();
    r.dt = DateTimeToDays(now);
    r.utcOffsetSeconds = now.offsetFromUtc();
    try {
        r.serialNumber = protocol.ReadRegister(MeterAddress, RegSerialNumber, usb);
        // Every value is followed by the serial number, whose value is known by now: had any
        // reply been taken for the answer to another request, the registers read would have
        // slid, and a serial number would come out as something else. Each value must also read
        // the same in two rounds in a row, so a reply for another register is caught too; a
        // meter that measures afresh in the middle only costs another round.
        std::optional<uint16_t> lastHumidity, lastTemperature;
        bool agreed = false;
        for (int round = 0; round < ReadingRounds && !agreed; ++round) {
            const uint16_t humidity = protocol.ReadRegister(MeterAddress, RegHumidity, usb);
            if (protocol.ReadRegister(MeterAddress, RegSerialNumber, usb) != r.serialNumber)
                break;
            const uint16_t temperature = protocol.ReadRegister(MeterAddress, RegTemperature, usb);
            if (protocol.ReadRegister(MeterAddress, RegSerialNumber, usb) != r.serialNumber)
                break;
            agreed = humidity == lastHumidity && temperature == lastTemperature;
            lastHumidity = humidity;
            lastTemperature = temperature;
        }
        // Every byte on the line must have answered a request of this reading: a repeated
        // reply or bytes nobody asked for make all of it suspect.
        if (agreed && protocol.endExchange()) {
            r.humidity = *lastHumidity;
            r.temperature = *lastTemperature;
            return r;
        }
    } catch (const RepliesOutOfStep&) {
        // A reply still owed never came: no value of this reading can be trusted.
    }
    if (outOfStep)
        *outOfStep = true;
    return std::nullopt;
}
