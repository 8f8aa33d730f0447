/*
 * Builds the meter connection group box: a detect button, a manual button that unlocks an editable
 * port list, and a USB check box. Every use of the port goes through the MeterSession. Opening,
 * closing and detection run in place with call, while the connection check is queued with post,
 * whose second function reports the outcome through meterAnswered or meterSilent and the dialogs.
 * Changes the program makes to the widgets are made under signal blockers, so only the user's
 * edits reopen the port.
 */
#include "device/ui/connection_panel.h"

#include "device/com_error.h"
#include "device/device_texts.h"
#include "device/fatal_exit.h"
#include "device/frames.h"
#include "device/meter_session.h"
#include "device/port_names.h"
#include "device/register_protocol.h"
#include "device/serial_line.h"
#include "platform/clock.h"
#include "widgets/design_label.h"
#include "widgets/dialogs.h"
#include "widgets/standard_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

ConnectionPanel::ConnectionPanel(std::unique_ptr<SerialLine> line, Clock& clock, Dialogs& dialogs, FatalExit& fatal,
                                 QWidget* parent)
    : QGroupBox(parent), session_(new MeterSession(std::move(line), clock, this)), dialogs_(dialogs), fatal_(fatal)
{
    setObjectName(QStringLiteral("GroupBox2"));
    detectButton_ = new QPushButton(QStringLiteral("Автоопределение"), this);
    detectButton_->setObjectName(QStringLiteral("Button8"));
    detectButton_->setGeometry(16, 21, 120, 22);
    connect(detectButton_, &QPushButton::clicked, this, Guarded(dialogs_, [this] { detectMeter(); }));
    manualButton_ = new QPushButton(QStringLiteral("Вручную"), this);
    manualButton_->setObjectName(QStringLiteral("Button9"));
    manualButton_->setGeometry(136, 21, 81, 22);
    DesignLabel(QStringLiteral("COM:"), this, {224, 26}, "Label18");
    portBox_ = new QComboBox(this);
    portBox_->setObjectName(QStringLiteral("ComboBoxDeviceName"));
    portBox_->setEditable(true);
    portBox_->setInsertPolicy(QComboBox::NoInsert);
    portBox_->addItems(portNames());
    portBox_->setGeometry(265, 22, 104, 21);
    portBox_->setEditText(QStringLiteral("COM1"));
    // The box stays locked until the manual button is pressed, and detectMeter locks it again
    // after a find.
    portBox_->setEnabled(false);
    connect(manualButton_, &QPushButton::clicked, portBox_, [this] { portBox_->setEnabled(true); });
    // Only the user's changes count: choosing an entry, and every edit while typing.
    connect(portBox_, &QComboBox::activated, this, Guarded(dialogs_, [this] { openChosenPort(); }));
    // Every keystroke of a listed name tries the port at once. A device path is long and each
    // of its prefixes would fail with a box of its own: it is tried when the user presses
    // Enter or leaves the box.
    const auto isDevicePath = [](const QString& text) { return text.startsWith(QLatin1Char('/')); };
    connect(portBox_->lineEdit(), &QLineEdit::textEdited, this, Guarded(dialogs_, [this, isDevicePath](const QString& text) {
        if (!isDevicePath(text))
            openChosenPort();
    }));
    connect(portBox_->lineEdit(), &QLineEdit::editingFinished, this, Guarded(dialogs_, [this, isDevicePath] {
        if (isDevicePath(portBox_->currentText()))
            openChosenPort();
    }));
    usbBox_ = new QCheckBox(QStringLiteral("USB"), this);
    usbBox_->setObjectName(QStringLiteral("usb"));
    usbBox_->move(388, 24);
    usbBox_->adjustSize();
}

ConnectionPanel::~ConnectionPanel() = default;  // the session closes the port

SerialLine& ConnectionPanel::line() const
{
    return session_->line();
}

QString ConnectionPanel::chosenPort() const
{
    return portBox_->currentText();
}

bool ConnectionPanel::usb() const
{
    return usbBox_->isChecked();
}

void ConnectionPanel::setUsb(bool on)
{
    // Blocked so that setting the box from code emits no toggle signal.
    const QSignalBlocker block(usbBox_);
    usbBox_->setChecked(on);
}

int ConnectionPanel::listedPort() const
{
    // A port name typed by hand is no entry of the list: nothing is chosen then.
    const int index = portBox_->currentIndex();
    // When the shown text differs from the entry at the current index, for example entry COM3 with
    // COM7 shown, the port counts as typed by hand and -1 is returned.
    const bool typedByHand = index >= 0 && portBox_->currentText() != portBox_->itemText(index);
    return typedByHand ? -1 : index;
}

void ConnectionPanel::chooseListedPort(int index)
{
    const QSignalBlocker block(portBox_);
    const QSignalBlocker blockEdit(portBox_->lineEdit());
    // An index outside the list clears the choice (-1), and both blockers keep this from reopening
    // the port.
    portBox_->setCurrentIndex(index >= 0 && index < portBox_->count() ? index : -1);
}

bool ConnectionPanel::openChosenPort()
{
    const QString name = chosenPort();
    bool open = false;
    // The result open is read right after call, so the function has run by then; the line is given
    // the chosen name before any opening.
    session_->call([&](SerialLine& line, RegisterProtocol&) {
        choosePort(line, name);
        // A line that is already active is kept as it is; only an inactive one is opened, through
        // openWithLines.
        open = line.Active() || openWithLines(line);
    });
    if (!open)
        dialogs_.error(DeviceText::CannotOpenPort);
    return open;
}

void ConnectionPanel::closePort()
{
    session_->call([](SerialLine& line, RegisterProtocol&) {
        try {
            // A failure to close is dropped, and the panel reports nothing for it.
            line.Close();
        } catch (const ComError&) {
        }
    });
}

void ConnectionPanel::checkConnection()
{
    // checking_ refuses a second check while one is queued; the port must open first, and a
    // failure to open has already shown its box.
    if (checking_ || !openChosenPort())
        return;
    checking_ = true;
    struct Result {
        SessionEnd end;
        bool answered = false;
        uint16_t serial = 0;
    };
    // Shared between the queued work and the function that reports it, so it outlives this call.
    auto result = std::make_shared<Result>();
    // Name, mode and clock are taken here so the queued work needs nothing from the widgets.
    const QString name = chosenPort();
    const bool inUsbMode = usb();
    Clock& clock = session_->clock();
    session_->post(
        [result, name, inUsbMode, &clock](SerialLine& line, RegisterProtocol& protocol) {
            result->end = RunSession(line, clock, name, [&] {
                result->answered = protocol.ProbeDevice(MeterAddress, inUsbMode);
                if (!result->answered)
                    return;
                // A number is shown only when it is the meter's.
                const std::optional<uint16_t> serial = protocol.ReadMeterNumber(MeterAddress, inUsbMode);
                // A meter that answers the probe but gives no steady serial number counts as
                // silent.
                result->answered = serial.has_value();
                result->serial = serial.value_or(0);
            });
        },
        [this, result] {
            checking_ = false;
            switch (result->end.kind) {
            case SessionEnd::Kind::StoppedAnswering:
                fatal_.deviceNotResponding();
                return;  // not reached: the program ends there
            case SessionEnd::Kind::CannotOpen:
                emit meterSilent();
                dialogs_.error(DeviceText::CannotOpenPort);
                return;
            case SessionEnd::Kind::Done:
                break;
            }
            if (result->answered) {
                emit meterAnswered(deviceNumberText(result->serial));
            } else {
                emit meterSilent();
                dialogs_.message(DeviceText::NoConnection);
            }
        });
}

void ConnectionPanel::detectMeter()
{
    // The current entry is passed to DetectMeter and chosen again when nothing is found.
    const int remembered = portBox_->currentIndex();
    const QStringList& names = portNames();
    const bool inUsbMode = usb();
    std::optional<int> found;
    // The names are the list's; the box shows the outcome once the search is over.
    session_->call([&](SerialLine& line, RegisterProtocol& protocol) {
        found = DetectMeter(line, protocol, names, remembered, inUsbMode);
    });
    {
        // Items selected here are the program's choice, not the user's: no change handler runs.
        const QSignalBlocker block(portBox_);
        const QSignalBlocker blockEdit(portBox_->lineEdit());
        portBox_->setCurrentIndex(found ? *found : remembered);
    }
    if (found) {
        // A found port locks the box again, as at start.
        portBox_->setEnabled(false);
        dialogs_.message(DeviceText::FoundOn + line().DeviceName());
    } else {
        dialogs_.message(DeviceText::DetectionFailed);
    }
}
