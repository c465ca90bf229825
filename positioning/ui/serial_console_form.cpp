/*
 * Opens a serial port or a TCP connection and sends text over it, typed by hand or built as an
 * NMEA sentence for a shot. FormCreate() must follow the constructor, as it sets the captions,
 * defaults and port list. OPEN creates one device, held in SER or SOC, and SOCKETNOTSERIAL
 * remembers which for the later send and close. Sending goes through SendButtonClicked() and
 * send_bytes(), which log the bytes and wait until they are written. CLOSE, a lost link and a
 * failed open all release the device through free_link(), and st_.SERIAL_OPEN tells the rest of
 * the program whether a connection is up.
 */
#include "positioning/ui/serial_console_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <cerrno>
#include <exception>

#include "formats/text_numbers.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"

namespace tarvolin::ui {

namespace {

// Only suggestions: the box is editable, and open_serial() parses whatever text it holds.
const int BAUD_RATES[] = {50,   75,   110,  134,   150,   200,   300,    600,    1200,  1800,
                          2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

const char* const HELP_LINES[] = {
    "This opens a serial connection to send NMEA strings containing",
    "longitude/latitude position of a point digitized on a seismic line (window \"Profile\")",
    "to any external program/device, such as a GIS program (in form of GPS position)",
    "(es. Global Mapper or Google Earth)",
    "1) Coordinates should be coded in deg.xxx",
    "2) A virtual serial port bridge should be created (use free software)",
    "3) The \"Interactive Map\" checkbox should be checked",
};

}  // namespace

// Creates and lays out the controls and connects the buttons, but leaves them without captions or
// defaults, which AFTERCREATE() sets.
TForm_controllo_seriale::TForm_controllo_seriale(TraceState& st, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(st) {
  auto* top = new QHBoxLayout(this);
  auto* left_side = new QWidget(this);
  left_side->setMaximumWidth(230);
  auto* left = new QVBoxLayout(left_side);
  left->setContentsMargins(0, 0, 0, 0);
  top->addWidget(left_side);

  ConnectGroupBox = new QGroupBox(this);
  auto* g = new QVBoxLayout(ConnectGroupBox);
  SerialRadioButton = new QRadioButton(ConnectGroupBox);
  SocketRadioButton = new QRadioButton(ConnectGroupBox);
  g->addWidget(SerialRadioButton);
  g->addWidget(SocketRadioButton);
  auto* grid = new QGridLayout;
  g->addLayout(grid);
  PortComboBox = new QComboBox(ConnectGroupBox);
  PortComboBox->setEditable(true);
  BaudComboBox = new QComboBox(ConnectGroupBox);
  BaudComboBox->setEditable(true);
  DtrCheckBox = new QCheckBox(ConnectGroupBox);
  RtsCheckBox = new QCheckBox(ConnectGroupBox);
  PortEdit = new QLineEdit(ConnectGroupBox);
  HostEdit = new QLineEdit(ConnectGroupBox);
  auto* port_label = new QLabel("Port:", ConnectGroupBox);
  auto* host_label = new QLabel("Host:", ConnectGroupBox);
  port_label->setBuddy(PortEdit);
  host_label->setBuddy(HostEdit);
  grid->addWidget(PortComboBox, 0, 0, 1, 2);
  grid->addWidget(BaudComboBox, 1, 0, 1, 2);
  grid->addWidget(DtrCheckBox, 2, 0);
  grid->addWidget(RtsCheckBox, 2, 1);
  grid->addWidget(host_label, 3, 0);
  grid->addWidget(HostEdit, 3, 1);
  grid->addWidget(port_label, 4, 0);
  grid->addWidget(PortEdit, 4, 1);
  left->addWidget(ConnectGroupBox);

  auto* buttons = new QHBoxLayout;
  ConnectButton = new QPushButton(this);
  DisconnectButton = new QPushButton(this);
  Button1 = new QPushButton(this);
  buttons->addWidget(ConnectButton);
  buttons->addWidget(DisconnectButton);
  buttons->addWidget(Button1);
  left->addLayout(buttons);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  top->addLayout(right, 1);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  Memo = new QPlainTextEdit(this);
  LogMemo = new QPlainTextEdit(this);
  for (QPlainTextEdit* m : {Memo, LogMemo}) {
    m->setReadOnly(true);
    m->setFont(fixed);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  right->addWidget(Memo, 1);
  right->addWidget(LogMemo, 2);
  auto* send_row = new QHBoxLayout;
  SendEdit = new QLineEdit(this);
  CrLfCheckBox = new QCheckBox(this);
  SendButton = new QPushButton(this);
  send_row->addWidget(SendEdit, 1);
  send_row->addWidget(CrLfCheckBox);
  send_row->addWidget(SendButton);
  right->addLayout(send_row);

  timer1 = new QTimer(this);

  connect(ConnectButton, &QPushButton::clicked, this, [this] { ConnectButtonClicked(); });
  connect(DisconnectButton, &QPushButton::clicked, this, [this] { DisconnectButtonClicked(); });
  connect(SendButton, &QPushButton::clicked, this, [this] { SendButtonClicked(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

TForm_controllo_seriale::~TForm_controllo_seriale() {
  // Program exit ends the connection.
  if (SER || SOC) {
    // The trace state is not owned here and may live on, so it must not go on reporting an open
    // connection. The release is done directly, without the log lines and button changes of CLOSE.
    st_.SERIAL_OPEN = false;
    free_link();
  }
}

void TForm_controllo_seriale::FormCreate() { AFTERCREATE(); }

void TForm_controllo_seriale::AFTERCREATE() {
  setObjectName("Form_Controllo_Seriale");
  setWindowTitle("Serial and socket output");
  resize(600, 300);
  if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QRect a = s->availableGeometry();
    // Half of the 600 by 300 window is taken from the centre of the free screen area: a centre at
    // (960, 540) puts the corner at (660, 390).
    move(a.center() - QPoint(300, 150));
  }
  ConnectButton->setObjectName("ConnectButton");
  ConnectButton->setText("OPEN");
  DisconnectButton->setObjectName("DisconnectButton");
  DisconnectButton->setText("CLOSE");
  DisconnectButton->setEnabled(false);
  Button1->setObjectName("Button1");
  Button1->setText("Help");
  ConnectGroupBox->setObjectName("ConnectGroupBox");
  ConnectGroupBox->setTitle("Connect using");
  SerialRadioButton->setObjectName("SerialRadioButton");
  SerialRadioButton->setText("Serial");
  SerialRadioButton->setChecked(true);
  SocketRadioButton->setObjectName("SocketRadioButton");
  SocketRadioButton->setText("Socket");

  PortComboBox->setObjectName("PortComboBox");
  PortComboBox->clear();
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) PortComboBox->addItem(info.systemLocation());
  // A combo box selects the first item added to it. Clearing both index and text forces a
  // deliberate choice, and OPEN refuses an empty name.
  PortComboBox->setCurrentIndex(-1);
  PortComboBox->setEditText(QString());
  BaudComboBox->setObjectName("BaudComboBox");
  BaudComboBox->clear();
  for (int b : BAUD_RATES) BaudComboBox->addItem(QString::number(b));
  BaudComboBox->setCurrentText("9600");

  DtrCheckBox->setObjectName("DtrCheckBox");
  DtrCheckBox->setText("DTR active");
  DtrCheckBox->setChecked(true);
  RtsCheckBox->setObjectName("RtsCheckBox");
  RtsCheckBox->setText("RTS active");
  RtsCheckBox->setChecked(true);
  PortEdit->setObjectName("PortEdit");
  PortEdit->clear();
  HostEdit->setObjectName("HostEdit");
  HostEdit->clear();
  SendButton->setObjectName("SendButton");
  SendButton->setText("Send");
  SendButton->setEnabled(false);
  SendEdit->setObjectName("SendEdit");
  // A sample to try the link with; NMEA_OUT() overwrites it with the sentence for a shot.
  SendEdit->setText("$GPGLL,4215.760,N,01231.304,E,144818.000,A*31");
  CrLfCheckBox->setObjectName("CrLfCheckBox");
  CrLfCheckBox->setText("Add CR/LF");
  CrLfCheckBox->setChecked(true);
  Memo->setObjectName("Memo");
  LogMemo->setObjectName("LogMemo");
  timer1->setObjectName("timer1");
  timer1->setInterval(100);
  // The timer stays idle until opened() starts it.
  timer1->stop();
}

// While connected, the settings group is locked along with OPEN, so the options shown remain those
// the link was opened with.
void TForm_controllo_seriale::ENABLEPERCONNECTED(bool B) {
  ConnectButton->setEnabled(!B);
  DisconnectButton->setEnabled(B);
  SendButton->setEnabled(B);
  ConnectGroupBox->setEnabled(!B);
}

void TForm_controllo_seriale::LOGMEMOLINESADD(const QString& text) { LogMemo->appendPlainText(text); }

void TForm_controllo_seriale::LOGTRACEMSG(char RORT, const QByteArray& TMPSTR) {
  // The length is passed explicitly, so a zero byte in the data does not cut the trace short.
  // Latin-1 maps each byte of a trace line to one character and cannot fail.
  for (const std::string& line : SENDTRACEMSG(RORT, std::string_view(TMPSTR.constData(), std::size_t(TMPSTR.size())), clock))
    LOGMEMOLINESADD(QString::fromLatin1(line.data(), qsizetype(line.size())));
}

void TForm_controllo_seriale::Button1Click() {
  for (const char* l : HELP_LINES) Memo->appendPlainText(QString::fromUtf8(l));
}

// --- OPEN ------------------------------------------------------------------------------------

void TForm_controllo_seriale::ConnectButtonClicked() {
  if (SER || SOC) return;  // a connection is open already (OPEN is disabled then)
  // Latched at OPEN: sending, closing and messages follow this flag, not the radio buttons.
  SOCKETNOTSERIAL = SocketRadioButton->isChecked();
  // The open functions receive this by reference and update it as they go, so the exception
  // handler can name the stage that was reached.
  QString step = "Create";
  if (!SOCKETNOTSERIAL && PortComboBox->currentText().isEmpty()) {
    dialogs().message(this, "No port selected");
    return;
  }
  // Locked before the attempt, which may block for a while; a failure below unlocks the controls
  // again.
  ENABLEPERCONNECTED(true);
  bool ok = false;
  try {
    ok = SOCKETNOTSERIAL ? open_socket(step) : open_serial(step);
  } catch (const std::exception& e) {
    LOGMEMOLINESADD(QStringLiteral("Got exception with %1 at step: %2 (%3)")
                        .arg(SOCKETNOTSERIAL ? "Socket" : "Serial", step, QString::fromLocal8Bit(e.what())));
    ok = false;
  }
  if (ok) return;
  // The open functions simply return false and leave their half-open device in SER or SOC. It is
  // released here, and without that the next OPEN would return at its first line.
  free_link();
  ENABLEPERCONNECTED(false);
  LOGMEMOLINESADD(SOCKETNOTSERIAL ? "Socket not opened" : "Port not opened");
}

// Checks host and port before creating the socket, so bad input leaves nothing to release.
bool TForm_controllo_seriale::open_socket(QString& step) {
  step = "Connect";
  const QString host = HostEdit->text().trimmed();
  const std::optional<int> port = parse_int(PortEdit->text().toStdString());
  if (host.isEmpty()) {
    LOGMEMOLINESADD("Error doing Connect: no host given");
    return false;
  }
  // The range test protects the narrowing below: 70000 cast to quint16 would silently become port
  // 4464.
  if (!port || *port < 1 || *port > 65535) {
    LOGMEMOLINESADD(QStringLiteral("Error doing Connect: port \"%1\" is not a TCP port (1 to 65535)").arg(PortEdit->text()));
    return false;
  }
  SOC = new QTcpSocket(this);
  SOC->connectToHost(host, quint16(*port));
  // Blocks the window until connected or until connect_timeout_ms has passed.
  if (!SOC->waitForConnected(connect_timeout_ms)) {
    LOGMEMOLINESADD("Error doing Connect: " + SOC->errorString());
    return false;
  }
  // Reading and discarding keeps the receive buffer from growing as long as the link is up.
  connect(SOC, &QTcpSocket::readyRead, this, [s = SOC] { s->readAll(); });  // nothing received is kept
  // Connected only after success, so a failed attempt is reported once by the lines above and not
  // also as a lost link.
  connect(SOC, &QTcpSocket::disconnected, this, [this] { link_lost("Socket closed by the other side"); });
  opened("Socket opened OK");
  return true;
}

bool TForm_controllo_seriale::open_serial(QString& step) {
  // Stored in the member before opening, so the caller can release it whichever step fails.
  SER = new QSerialPort(this);
  step = "Connect";
  SER->setPortName(PortComboBox->currentText());
  if (!SER->open(QIODevice::ReadWrite)) {
    LOGMEMOLINESADD("Error doing Connect: " + SER->errorString());
    return false;
  }
  step = "Config";
  const std::optional<int> baud = parse_int(BaudComboBox->currentText().toStdString());
  // Text that is not a number becomes -1, which the port refuses like any other unusable rate. The
  // chain stops at the first refusal, so errorString() describes that setting.
  if (!(SER->setBaudRate(baud ? *baud : -1) && SER->setDataBits(QSerialPort::Data8) &&
        SER->setParity(QSerialPort::NoParity) && SER->setStopBits(QSerialPort::OneStop) &&
        SER->setFlowControl(QSerialPort::NoFlowControl))) {
    LOGMEMOLINESADD("Error doing Config: " + SER->errorString());
    return false;
  }
  step = "SetRts";
  // Cleared so that the code passed on belongs to this call and not to an earlier failure. Nothing
  // may come between the call and the reading of errno.
  errno = 0;
  bool set = SER->setRequestToSend(RtsCheckBox->isChecked());
  if (!modem_line_set(set, errno, "RTS", "Error setting RTS")) return false;
  step = "SetDtr";
  errno = 0;
  set = SER->setDataTerminalReady(DtrCheckBox->isChecked());
  if (!modem_line_set(set, errno, "DTR", "Error setting DTR")) return false;
  connect(SER, &QSerialPort::readyRead, this, [s = SER] { s->readAll(); });  // nothing received is kept
  // A device that went away (or a pseudo-terminal whose other side closed, which reads as a
  // read error at every turn of the event loop) ends the connection.
  connect(SER, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // free_link() nulls the pointer, so an error that arrives after the release is ignored. Error
    // kinds other than the two below leave the link open.
    if (!SER) return;
    if (e == QSerialPort::ResourceError)
      link_lost("Port failed: " + SER->errorString());
    else if (e == QSerialPort::ReadError)
      link_lost("Port failed: the device can no longer be read");
  });
  opened("Port opened OK");
  return true;
}

// A device without modem lines (a pseudo-terminal) refuses RTS and DTR with ENOTTY: logged,
// and the port is used all the same. Any other refusal fails the open.
bool TForm_controllo_seriale::modem_line_set(bool ok, int err, const char* name, const char* fail) {
  if (ok) return true;
  // The text must be taken before clearError() wipes it. Clearing matters because the port may
  // stay in use after this.
  const QString why = SER->errorString();
  SER->clearError();
  if (err == ENOTTY) {
    LOGMEMOLINESADD(QStringLiteral("%1 not set, the device has no modem lines: %2").arg(name, why));
    return true;
  }
  LOGMEMOLINESADD(QStringLiteral("%1: %2").arg(fail, why));
  return false;
}

// Shared last step of both kinds of link, reached only when every setting has been accepted; only
// then does the trace state report a connection.
void TForm_controllo_seriale::opened(const QString& text) {
  TIMEREVENTSSINCEDATA = 0;
  timer1->start();
  LOGMEMOLINESADD(text);
  st_.SERIAL_OPEN = true;
}

// Releases whichever device exists; with none open it does nothing, so it can be called after any
// failure.
void TForm_controllo_seriale::free_link() {
  for (QIODevice* d : {static_cast<QIODevice*>(SER), static_cast<QIODevice*>(SOC)}) {
    if (!d) continue;
    // Must come first: aborting or closing can emit disconnected or an error, and those handlers
    // would enter link_lost() in the middle of the release.
    d->disconnect(this);
    // abort() closes the socket at once and drops unsent data, where a plain close would first try
    // to write it out.
    if (auto* s = qobject_cast<QTcpSocket*>(d)) s->abort();
    d->close();
    d->deleteLater();  // may be inside one of its own signals
  }
  // Null pointers are what the other methods take as "no connection", and they let OPEN work
  // again.
  SER = nullptr;
  SOC = nullptr;
}

// --- CLOSE -----------------------------------------------------------------------------------

void TForm_controllo_seriale::DisconnectButtonClicked() {
  // Cleared before the device is touched, so the state no longer reports an open link while it is
  // being taken down.
  st_.SERIAL_OPEN = false;
  ENABLEPERCONNECTED(false);
  timer1->stop();
  try {
    LOGMEMOLINESADD(SOCKETNOTSERIAL ? "Socket closed" : "Port closed");
    free_link();
  } catch (const std::exception& e) {
    LOGMEMOLINESADD(QStringLiteral("Got exception with Serial at step: Disconnect (%1)").arg(QString::fromLocal8Bit(e.what())));
    // Even if the release throws, the pointers are dropped, or OPEN would refuse to start a new
    // connection.
    SER = nullptr;
    SOC = nullptr;
  }
}

void TForm_controllo_seriale::link_lost(const QString& why) {
  // One failure can be noticed twice, by a device signal and by the send that hit it. The first
  // call releases the device and the second stops here, so the loss is logged once.
  if (!SER && !SOC) return;
  LOGMEMOLINESADD(why);
  DisconnectButtonClicked();
}

// --- Send ------------------------------------------------------------------------------------

QString TForm_controllo_seriale::send_bytes(const QByteArray& bytes) {
  QIODevice* d = SOCKETNOTSERIAL ? static_cast<QIODevice*>(SOC) : static_cast<QIODevice*>(SER);
  // An empty return text means success; every failure returns a reason for the caller to log.
  if (!d || !d->isOpen()) return "no connection is open";
  const qint64 n = d->write(bytes);
  // A short write counts as a failure, since part of a sentence is useless to the receiver.
  if (n != bytes.size()) return d->errorString();
  // write() may only fill a buffer, so this waits until it has drained. Each round gets the full
  // write_timeout_ms, so a slow device can hold the window longer than one timeout. If the link is
  // lost while waiting, deleteLater() keeps the device valid until control is back in the event
  // loop.
  while (d->bytesToWrite() > 0)
    if (!d->waitForBytesWritten(write_timeout_ms)) return d->errorString();
  return QString();
}

void TForm_controllo_seriale::SendButtonClicked() {
  QString s = SendEdit->text();
  if (CrLfCheckBox->isChecked()) s += "\r\n";
  // Reached with an empty text only when the CR/LF box is off; with it on, an empty edit still
  // sends a bare line end.
  if (s.isEmpty()) return;
  QString err;
  try {
    const QByteArray bytes = s.toUtf8();
    // Logged before the attempt, so a failed send shows its bytes followed by the error.
    LOGTRACEMSG('T', bytes);
    err = send_bytes(bytes);
  } catch (const std::exception& e) {
    LOGMEMOLINESADD(QStringLiteral("Got exception with %1 at step: Send (%2)")
                        .arg(SOCKETNOTSERIAL ? "Socket" : "Serial", QString::fromLocal8Bit(e.what())));
    return;
  }
  if (err.isEmpty()) return;
  LOGMEMOLINESADD("Error doing Send: " + err);
  // Separates a dead link from a passing error such as a timeout, after which the connection stays
  // open. If a signal has already released the device, the pointer is null and nothing more is
  // done.
  const bool gone = SOCKETNOTSERIAL ? (SOC && SOC->state() != QAbstractSocket::ConnectedState) : (SER && !SER->isOpen());
  if (gone) link_lost(SOCKETNOTSERIAL ? "Socket closed by the other side" : "Port failed");
}

void TForm_controllo_seriale::NMEA_OUT(int SH) {
  // The free function of the same name builds the sentence from the trace state; a shot it cannot
  // convert is logged and nothing is sent.
  const tarvolin::NmeaOut r = tarvolin::NMEA_OUT(st_, SH);
  if (!r.ok()) {
    LOGMEMOLINESADD(QString::fromStdString(r.error));
    return;
  }
  // Goes through the edit and the Send path, so the CR/LF option, the trace log and the error
  // handling apply just as for typed text. With no connection open, the attempt ends as a logged
  // error.
  SendEdit->setText(QString::fromStdString(r.OUTSTR));
  SendButtonClicked();
}

}  // namespace tarvolin::ui
