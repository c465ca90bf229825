// The serial and socket console on a real pseudo-terminal pair (socat) and against a TCP
// listener on 127.0.0.1; the NMEA sentence of a pick after a run, checked by pynmea2 against
// the position segyio reads; and a screenshot of the console after a send.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSerialPort>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <memory>
#include <vector>
#include <poll.h>
#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

#include "app/ui/bmp_form.h"
#include "app/ui/display_controls_form.h"
#include "app/ui/program.h"
#include "formats/trace_state.h"
#include "formats/ui/dialog_provider.h"
#include "formats/ui/segy_select_form.h"
#include "formats/ui/select_shots_form.h"
#include "positioning/ui/serial_console_form.h"
#include "support/qt_print.h"
#include "support/test_program.h"

using namespace tarvolin;
using namespace tarvolin::ui;

namespace {

// 45 characters; a send with CR/LF puts 47 bytes on the line, the count the reads below wait for.
// The position is degrees with minutes: 42.26267 gives 42 and 0.26267 x 60 = 15.760, written
// 4215.760. The two digits after the star are the XOR of the characters between $ and *, so a
// change to the text needs them computed again.
const QByteArray WORKED = "$GPGLL,4215.760,N,01231.304,E,010044.100,V*26";

QStringList lines_of(const QPlainTextEdit* m) {
  QStringList l;
  // An empty document still has one block, which would come back as one empty line; the early
  // return keeps an empty log an empty list.
  if (m->document()->isEmpty()) return l;
  for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) l << b.text();
  return l;
}

// Runs the event loop until `done` holds or `ms` have passed.
bool wait_until(const std::function<bool()>& done, int ms = 5000) {
  // The condition is tested before each wait, so one that already holds costs no time. It may run
  // many times and must not change anything.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QTest::qWait(10);
  return done();
}

// A console set up as at start-up, with the trace clock fixed at 09:05:03.042.
struct Console {
  // Declared before the console because members are destroyed in reverse order: the console refers
  // to this state and changes it when it goes.
  std::unique_ptr<TraceState> st = std::make_unique<TraceState>();
  ScopedScriptedDialogs dlg;
  std::unique_ptr<TForm_controllo_seriale> f;
  Console() {
    f = std::make_unique<TForm_controllo_seriale>(*st);
    f->FormCreate();
    // A fixed time makes the log lines comparable letter by letter; it appears in them as
    // 09:05:03.042.
    f->clock = [] { return TraceTime{9, 5, 3, 42}; };
  }
  QStringList log() const { return lines_of(f->LogMemo); }
  bool log_has(const QString& start) const {
    for (const QString& l : log())
      if (l.startsWith(start)) return true;
    return false;
  }
  // Disconnected: OPEN and the group enabled, CLOSE and Send disabled, no object, not open.
  bool disconnected() const {
    // Objects released with deleteLater stay children until their delete event is handled. Sending
    // those events first lets the searches below find only sockets and ports that really remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return f->ConnectButton->isEnabled() && f->ConnectGroupBox->isEnabled() && !f->DisconnectButton->isEnabled() &&
           !f->SendButton->isEnabled() && !st->SERIAL_OPEN && !f->SER && !f->SOC && !f->timer1->isActive() &&
           f->findChildren<QSerialPort*>().isEmpty() && f->findChildren<QTcpSocket*>().isEmpty();
  }
  // The counterpart of disconnected(), but not its negation: a half-finished change of state fails
  // both.
  bool connected() const {
    return !f->ConnectButton->isEnabled() && !f->ConnectGroupBox->isEnabled() && f->DisconnectButton->isEnabled() &&
           f->SendButton->isEnabled() && st->SERIAL_OPEN && f->timer1->isActive() && (f->SER || f->SOC);
  }
  // The radio button chooses the kind of connection, so it is set before the click. The console
  // has to be disconnected, because a disabled OPEN button ignores the click.
  void open_socket(const QString& host, const QString& port) {
    f->SocketRadioButton->setChecked(true);
    f->HostEdit->setText(host);
    f->PortEdit->setText(port);
    QTest::mouseClick(f->ConnectButton, Qt::LeftButton);
  }
  // Calls the handler instead of clicking, because Send is disabled without a connection and one
  // test sends in that state.
  void send(const QString& text, bool crlf = true) {
    f->SendEdit->setText(text);
    f->CrLfCheckBox->setChecked(crlf);
    f->SendButtonClicked();
  }
};

// A linked pair of pseudo-terminals made by socat, with links in a temporary folder: the
// console opens `a`, the test reads what arrives at `b`.
struct PtyPair {
  QTemporaryDir dir;
  QProcess socat;
  QString a, b;
  int fd = -1;
  PtyPair() {
    a = dir.path() + "/ptyA";
    b = dir.path() + "/ptyB";
    // socat ends with the test program, even one that a sanitizer stops without unwinding.
    socat.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // raw and echo=0 turn off line editing and echo on both ends, so bytes pass unchanged and none
    // come back to the sender.
    socat.start("socat", {"pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
    // socat makes the links some time after it starts: up to 100 waits of 50 ms, 5 s in all,
    // before the pair counts as failed.
    for (int i = 0; i < 100 && !(QFile::exists(a) && QFile::exists(b)); ++i) QTest::qWait(50);
    // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK keeps a
    // read without data from blocking the test.
    if (QFile::exists(b)) fd = ::open(b.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  }
  ~PtyPair() {
    if (fd >= 0) ::close(fd);
    stop();
  }
  bool ok() const { return fd >= 0; }
  // Can be called twice: a test ends socat early to break the line, and the destructor calls this
  // again. A socat that has not ended 3 s after the polite request is killed.
  void stop() {
    if (socat.state() == QProcess::NotRunning) return;
    socat.terminate();
    if (!socat.waitForFinished(3000)) {
      socat.kill();
      socat.waitForFinished(3000);
    }
  }
  // What arrives at `b` within `ms`, stopping early once `want` bytes are in.
  QByteArray read(int want, int ms = 2000) {
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // The result can be shorter than `want` after the time-out, or longer, as one read takes up to
    // 256 bytes; comparing the whole array finds both cases.
    while (got.size() < want && t.elapsed() < ms) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) got.append(buf, n);
      }
      // The console runs in this same thread: without its events the bytes it has queued would not
      // be written.
      QCoreApplication::processEvents();
    }
    return got;
  }
};

// A TCP listener on 127.0.0.1 and the bytes of its one accepted peer.
struct Listener {
  QTcpServer server;
  QTcpSocket* peer = nullptr;
  QByteArray got;
  Listener() {
    // Port 0 lets the system choose a free port, which port() then reads, so parallel runs do not
    // collide.
    server.listen(QHostAddress::LocalHost, 0);
    // Runs from the event loop only: `peer` stays null after a connect until the test has waited
    // for something.
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // The server owns this socket as its child, so the listener does not delete it.
      peer = server.nextPendingConnection();
      QObject::connect(peer, &QTcpSocket::readyRead, [this] { got += peer->readAll(); });
    });
  }
  QString port() const { return QString::number(server.serverPort()); }
  // Returns everything received since the start or the last clear, not just new bytes. A test for
  // silence has to clear `got` first or ask for more than it already holds.
  QByteArray wait_for(int want, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (got.size() < want && t.elapsed() < ms) QTest::qWait(10);
    return got;
  }
};

}  // namespace

TEST(SerialConsole, SetUpControlsTextsAndHelp) {
  Console c;
  TForm_controllo_seriale& f = *c.f;
  EXPECT_EQ(f.objectName(), "Form_Controllo_Seriale");
  EXPECT_EQ(f.windowTitle(), "Serial and socket output");
  EXPECT_EQ(f.size(), QSize(600, 300));
  struct Text {
    QWidget* w;
    const char* name;
    QString text;
  } texts[] = {
      {f.ConnectButton, "ConnectButton", f.ConnectButton->text()},
      {f.DisconnectButton, "DisconnectButton", f.DisconnectButton->text()},
      {f.Button1, "Button1", f.Button1->text()},
      {f.SendButton, "SendButton", f.SendButton->text()},
      {f.SerialRadioButton, "SerialRadioButton", f.SerialRadioButton->text()},
      {f.SocketRadioButton, "SocketRadioButton", f.SocketRadioButton->text()},
      {f.DtrCheckBox, "DtrCheckBox", f.DtrCheckBox->text()},
      {f.RtsCheckBox, "RtsCheckBox", f.RtsCheckBox->text()},
      {f.CrLfCheckBox, "CrLfCheckBox", f.CrLfCheckBox->text()},
      {f.ConnectGroupBox, "ConnectGroupBox", f.ConnectGroupBox->title()},
  };
  // Both tables go by position, so a control added to one needs its text at the same place in the
  // other.
  const char* want[] = {"OPEN", "CLOSE", "Help", "Send", "Serial", "Socket", "DTR active", "RTS active", "Add CR/LF",
                        "Connect using"};
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(texts[i].w->objectName(), texts[i].name);
    EXPECT_EQ(texts[i].text, want[i]) << texts[i].name;
  }
  EXPECT_TRUE(c.disconnected());
  EXPECT_TRUE(f.SerialRadioButton->isChecked());
  EXPECT_FALSE(f.SocketRadioButton->isChecked());
  EXPECT_TRUE(f.DtrCheckBox->isChecked() && f.RtsCheckBox->isChecked() && f.CrLfCheckBox->isChecked());
  EXPECT_TRUE(f.PortComboBox->isEditable());
  EXPECT_TRUE(f.PortComboBox->currentText().isEmpty());
  QStringList bauds;
  for (int i = 0; i < f.BaudComboBox->count(); ++i) bauds << f.BaudComboBox->itemText(i);
  EXPECT_EQ(bauds.join(","), "50,75,110,134,150,200,300,600,1200,1800,2400,4800,9600,19200,38400,57600,115200,230400,460800");
  EXPECT_EQ(f.BaudComboBox->currentText(), "9600");
  EXPECT_TRUE(f.PortEdit->text().isEmpty() && f.HostEdit->text().isEmpty());
  EXPECT_EQ(f.SendEdit->text(), "$GPGLL,4215.760,N,01231.304,E,144818.000,A*31");
  EXPECT_EQ(f.timer1->interval(), 100);
  EXPECT_TRUE(f.LogMemo->font().fixedPitch() || QFontInfo(f.LogMemo->font()).fixedPitch());

  f.ENABLEPERCONNECTED(true);
  EXPECT_FALSE(f.ConnectButton->isEnabled() || f.ConnectGroupBox->isEnabled());
  EXPECT_TRUE(f.DisconnectButton->isEnabled() && f.SendButton->isEnabled());
  f.ENABLEPERCONNECTED(false);

  QTest::mouseClick(f.Button1, Qt::LeftButton);
  EXPECT_EQ(lines_of(f.Memo),
            (QStringList{"This opens a serial connection to send NMEA strings containing",
                         "longitude/latitude position of a point digitized on a seismic line (window \"Profile\")",
                         "to any external program/device, such as a GIS program (in form of GPS position)",
                         "(es. Global Mapper or Google Earth)", "1) Coordinates should be coded in deg.xxx",
                         "2) A virtual serial port bridge should be created (use free software)",
                         "3) The \"Interactive Map\" checkbox should be checked"}));
}

TEST(SerialConsole, OpenWithoutAPortShowsTheMessageAndChangesNothing) {
  Console c;
  QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
  EXPECT_EQ(c.dlg.messages, QStringList{"No port selected"});
  EXPECT_TRUE(c.log().isEmpty());
  EXPECT_TRUE(c.disconnected());
}

TEST(SerialConsole, PtyOpenSendExactBytesAndClose) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok()) << "socat did not make the pseudo-terminal pair";
  Console c;
  c.f->PortComboBox->setEditText(pty.a);
  QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(c.connected()) << c.log().join("\n").toStdString();
  // A pseudo-terminal has no modem lines: both refusals are logged with the reason, the open goes on.
  EXPECT_EQ(c.log(), (QStringList{"RTS not set, the device has no modem lines: Inappropriate ioctl for device",
                                  "DTR not set, the device has no modem lines: Inappropriate ioctl for device",
                                  "Port opened OK"}));
  EXPECT_EQ(c.f->TIMEREVENTSSINCEDATA, 0);
  EXPECT_FALSE(c.f->SOCKETNOTSERIAL);

  c.f->LogMemo->clear();
  c.send(QString::fromLatin1(WORKED));
  EXPECT_EQ(pty.read(47), WORKED + "\r\n");
  // The trace shows 16 bytes a row, so 47 bytes make rows of 16, 16 and 15. CR and LF have no
  // printable form and appear as dots in the text column, and the short last row is padded to keep
  // the columns aligned.
  EXPECT_EQ(c.log(), (QStringList{
                         "$GPGLL,4215.760, 09:05:03.042 T  [24][47][50][47][4C][4C][2C][34][32][31][35][2E][37][36][30][2C]",
                         "N,01231.304,E,01 09:05:03.042 T  [4E][2C][30][31][32][33][31][2E][33][30][34][2C][45][2C][30][31]",
                         "0044.100,V*26..  09:05:03.042 T  [30][30][34][34][2E][31][30][30][2C][56][2A][32][36][0D][0A]"}));

  // The text goes out as UTF-8; an empty edit without CR/LF sends and traces nothing, with it CR LF alone.
  c.f->LogMemo->clear();
  c.send(QString::fromUtf8("\xc3\xa9"), false);
  // One character, but two bytes in UTF-8: the trace below shows two dots and two hex values.
  EXPECT_EQ(pty.read(2), QByteArray("\xc3\xa9"));
  c.send("", false);
  EXPECT_EQ(pty.read(1, 300), QByteArray());
  c.send("", true);
  EXPECT_EQ(pty.read(2), QByteArray("\r\n"));
  EXPECT_EQ(c.log(), (QStringList{"..               09:05:03.042 T  [C3][A9]",
                                  "..               09:05:03.042 T  [0D][0A]"}));

  // Bytes from the other side are read and dropped.
  ASSERT_EQ(::write(pty.fd, "ignored\r\n", 9), 9);
  QTest::qWait(100);
  EXPECT_EQ(c.f->SER->bytesAvailable(), 0);

  // Closing the window only hides it; the port stays open.
  c.f->show();
  c.f->close();
  EXPECT_TRUE(c.connected());

  QTest::mouseClick(c.f->DisconnectButton, Qt::LeftButton);
  EXPECT_EQ(c.log().last(), "Port closed");
  EXPECT_TRUE(c.disconnected());
}

TEST(SerialConsole, PtyFailedOpensFreeThePortAndOpenWorksAgain) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  Console c;
  // The first three use a port that exists, so only the baud rate can fail; the last two use a
  // valid rate, so only the port can.
  struct Case {
    QString port, baud, says;
  } cases[] = {
      {pty.a, "x", "Error doing Config: "},
      {pty.a, "", "Error doing Config: "},
      {pty.a, "-9600", "Error doing Config: "},
      {pty.dir.path() + "/missing", "9600", "Error doing Connect: No such file or directory"},
      {pty.dir.path(), "9600", "Error doing Connect: "},  // a folder is no serial device
  };
  for (const Case& k : cases) {
    c.f->LogMemo->clear();
    c.f->PortComboBox->setEditText(k.port);
    c.f->BaudComboBox->setEditText(k.baud);
    QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
    EXPECT_TRUE(c.log_has(k.says)) << k.baud.toStdString() << " " << c.log().join("|").toStdString();
    EXPECT_EQ(c.log().last(), "Port not opened");
    EXPECT_TRUE(c.disconnected()) << k.port.toStdString();
  }
  // The port named in the three failed set-ups opens now and carries data, so none of them kept
  // hold of it.
  c.f->BaudComboBox->setEditText("115200");
  c.f->PortComboBox->setEditText(pty.a);
  QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(c.connected());
  c.send("again");
  EXPECT_EQ(pty.read(7), "again\r\n");
}

// Nobody reads the other end: once the pseudo-terminals' buffers are full the write cannot
// finish within its second, and the send is reported instead of taken for done.
TEST(SerialConsole, PtySendThatCannotGoOutIsReported) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  Console c;
  c.f->PortComboBox->setEditText(pty.a);
  QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(c.connected());
  int sends = 0;
  do {
    c.f->LogMemo->clear();
    // 32000 bytes without CR/LF make 32000 / 16 = 2000 trace rows. A send that worked leaves
    // exactly 2000 lines, and one that failed adds its error line, 2001, which ends the loop.
    c.send(QString(32000, QChar('x')), false);
    // Bounds the loop at 64 x 32000 = 2048000 bytes, so a system whose buffers never fill fails
    // the test instead of hanging it.
    ASSERT_LE(++sends, 64) << "2 MB went into a pseudo-terminal nobody reads";
  } while (c.log().size() == 2000);
  EXPECT_EQ(c.log().size(), 2001);
  EXPECT_TRUE(c.log().last().startsWith("Error doing Send: ")) << c.log().last().toStdString();
  // The port itself is still there.
  EXPECT_TRUE(c.connected());
}

TEST(SerialConsole, PtyOtherEndGoingAwayDisconnects) {
  auto pty = std::make_unique<PtyPair>();
  ASSERT_TRUE(pty->ok());
  Console c;
  c.f->PortComboBox->setEditText(pty->a);
  QTest::mouseClick(c.f->ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(c.connected());
  pty->stop();
  // The console learns of the loss through its event loop, so the test waits for the state instead
  // of checking it at once.
  ASSERT_TRUE(wait_until([&] { return !c.st->SERIAL_OPEN; }));
  EXPECT_TRUE(c.log_has("Port failed: "));
  EXPECT_EQ(c.log().last(), "Port closed");
  EXPECT_TRUE(c.disconnected());
}

TEST(SerialConsole, SocketOpenSendAndThePeerClosing) {
  Listener l;
  ASSERT_TRUE(l.server.isListening());
  Console c;
  c.open_socket("127.0.0.1", l.port());
  ASSERT_TRUE(c.connected()) << c.log().join("\n").toStdString();
  EXPECT_EQ(c.log(), QStringList{"Socket opened OK"});
  EXPECT_TRUE(c.f->SOCKETNOTSERIAL);
  c.send(QString::fromLatin1(WORKED));
  // This wait also runs the listener's handlers: the connect can succeed before the peer has been
  // accepted here.
  EXPECT_EQ(l.wait_for(47), WORKED + "\r\n");
  // Incoming bytes are dropped.
  ASSERT_TRUE(wait_until([&] { return l.peer != nullptr; }));
  l.peer->write("hello from the listener\r\n");
  l.peer->flush();
  QTest::qWait(100);
  EXPECT_EQ(c.f->SOC->bytesAvailable(), 0);

  l.peer->close();
  ASSERT_TRUE(wait_until([&] { return !c.st->SERIAL_OPEN; }));
  EXPECT_TRUE(c.log_has("Socket closed by the other side"));
  EXPECT_EQ(c.log().last(), "Socket closed");
  EXPECT_TRUE(c.disconnected());
  // Picks stop sending: NMEA_OUT is not reached and Send has nothing to write into.
  c.f->LogMemo->clear();
  c.send("late");
  EXPECT_TRUE(c.log_has("Error doing Send: no connection is open"));

  // CLOSE after a new open.
  Listener l2;
  c.open_socket("127.0.0.1", l2.port());
  ASSERT_TRUE(c.connected());
  QTest::mouseClick(c.f->DisconnectButton, Qt::LeftButton);
  EXPECT_EQ(c.log().last(), "Socket closed");
  EXPECT_TRUE(c.disconnected());

  // The end of the program ends an open connection.
  Listener l3;
  c.open_socket("127.0.0.1", l3.port());
  ASSERT_TRUE(c.connected());
  ASSERT_TRUE(wait_until([&] { return l3.peer != nullptr; }));
  // Destroys the console only; the state has its own owner in the fixture and can still be read
  // afterwards.
  c.f.reset();
  EXPECT_FALSE(c.st->SERIAL_OPEN);
  EXPECT_TRUE(wait_until([&] { return l3.peer->state() == QAbstractSocket::UnconnectedState; }));
}

TEST(SerialConsole, SocketRefusedAndBadPortsFailWithoutAnAttempt) {
  QString closed_port;
  {
    // The server ends with this block, which frees its port number: nobody listens there any more,
    // and a connect is refused.
    QTcpServer s;
    ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    closed_port = QString::number(s.serverPort());
  }
  // Static, so it applies to all consoles in the program. Only EXPECT checks stand before the line
  // that sets 5000 again; a failing ASSERT would return early and leave the short time to later
  // tests.
  TForm_controllo_seriale::connect_timeout_ms = 2000;
  Console c;
  struct Case {
    QString host, port, says;
  } cases[] = {
      {"127.0.0.1", closed_port, "Error doing Connect: Connection refused"},
      {"127.0.0.1", "x", "Error doing Connect: port \"x\" is not a TCP port"},
      {"127.0.0.1", "70000", "Error doing Connect: port \"70000\" is not a TCP port"},
      {"127.0.0.1", "0", "Error doing Connect: port \"0\""},
      {"127.0.0.1", "", "Error doing Connect: port \"\""},
      {"", "4001", "Error doing Connect: no host given"},
      {"   ", "4001", "Error doing Connect: no host given"},
  };
  for (const Case& k : cases) {
    c.f->LogMemo->clear();
    c.open_socket(k.host, k.port);
    // value(0) gives an empty string when the log is empty, where an index would be out of range.
    // Putting it into the expected list leaves its text open and checks that there are exactly two
    // lines.
    EXPECT_EQ(c.log(), (QStringList{c.log().value(0), "Socket not opened"})) << k.port.toStdString();
    EXPECT_TRUE(c.log().value(0).startsWith(k.says)) << c.log().join("|").toStdString();
    EXPECT_TRUE(c.disconnected());
  }
  TForm_controllo_seriale::connect_timeout_ms = 5000;
}

// A listener whose queue of unaccepted connections is full drops further connection requests:
// the connect gives up after the console's time-out, not the system's.
TEST(SerialConsole, SocketConnectGivesUpAfterItsTimeOut) {
  QTcpServer s;
  // With the smallest queue and accepting paused, a few connections fill it.
  s.setListenBacklogSize(0);
  ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
  s.pauseAccepting();
  // The sockets have to stay alive until the console has tried, as they are what fills the queue.
  std::vector<std::unique_ptr<QTcpSocket>> queued;
  for (int i = 0; i < 4; ++i) {
    queued.push_back(std::make_unique<QTcpSocket>());
    queued.back()->connectToHost(QHostAddress::LocalHost, s.serverPort());
    if (!queued.back()->waitForConnected(300)) break;
  }
  // The loop stops at the first connection that fails. When even the fourth connected, the queue
  // still had room and the time-out could not be tested.
  if (queued.back()->state() == QAbstractSocket::ConnectedState) GTEST_SKIP() << "the listener's queue never filled";
  TForm_controllo_seriale::connect_timeout_ms = 300;
  Console c;
  QElapsedTimer t;
  t.start();
  c.open_socket("127.0.0.1", QString::number(s.serverPort()));
  const qint64 took = t.elapsed();
  TForm_controllo_seriale::connect_timeout_ms = 5000;
  EXPECT_TRUE(c.log_has("Error doing Connect: ")) << c.log().join("|").toStdString();
  EXPECT_EQ(c.log().last(), "Socket not opened");
  EXPECT_TRUE(c.disconnected());
  EXPECT_LT(took, 10000);  // the system would wait about two minutes
}

TEST(SerialConsole, NmeaOutSendsTheShotsSentenceOrLogsWhyNot) {
  Listener l;
  Console c;
  c.open_socket("127.0.0.1", l.port());
  ASSERT_TRUE(c.connected());
  // 12.52173 degrees east is 12 degrees and 0.52173 x 60 = 31.304 minutes, so the sentence carries
  // 01231.304 with three digits for the degrees.
  c.st->LONLATBUFFER[12] = {12.52173, 42.26267};
  // A latitude of 95 is beyond 90 degrees, so shot 13 has a buffer entry but no position that can
  // be sent.
  c.st->LONLATBUFFER[13] = {10.0, 95.0};
  c.f->NMEA_OUT(12);
  EXPECT_EQ(c.f->SendEdit->text(), QString::fromLatin1(WORKED));
  EXPECT_EQ(l.wait_for(47), WORKED + "\r\n");
  EXPECT_EQ(c.st->LATSTR, "4215.760");
  EXPECT_EQ(c.st->LONSTR, "01231.304");
  c.f->LogMemo->clear();
  c.f->NMEA_OUT(13);
  c.f->NMEA_OUT(0);
  c.f->NMEA_OUT(80001);
  // 47 bytes came from shot 12, so asking for 48 waits the full 300 ms, and a size still at 47
  // shows that the three refused calls sent nothing.
  EXPECT_EQ(l.wait_for(48, 300).size(), 47);
  ASSERT_EQ(c.log().size(), 3);
  EXPECT_TRUE(c.log()[0].startsWith("NMEA not sent: position of shot 13"));
  EXPECT_TRUE(c.log()[1].startsWith("NMEA not sent: shot 0 is outside 1..80000"));
  EXPECT_EQ(c.f->SendEdit->text(), QString::fromLatin1(WORKED));
}

// --- in the program ----------------------------------------------------------------------------

namespace {

struct PickProgram : tarvolin_test::TestProgram {
  QString line = work + "/line.sgy";
  bool run_line() {
    const std::string cmd = "/usr/bin/python3 '" + std::string(TARVOLIN_TEST_SOURCE_DIR) + "/write_test_segy.py' '" +
                            line.toStdString() + "' 100 1000 250 'spike:501:32767'";
    if (std::system(cmd.c_str()) != 0) return false;
    f().StartSweep->setValue(0);
    f().EndSweep->setValue(250);
    p->forms.DisplayControlsForm->NVP->setValue(500);
    p->forms.DisplayControlsForm->Rep->setValue(2);
    // The reply has to be queued before the open, and the two OK clicks follow the order in which
    // the dialogs appear; GO comes last, once the shot range is accepted.
    dlg->file_answers.push_back({{line}, 1});
    f().OpenFile1->trigger();
    QTest::mouseClick(p->forms.SEGYSelectForm->OKbutt, Qt::LeftButton);
    QTest::mouseClick(p->forms.SelectShotsForm->OK, Qt::LeftButton);
    QTest::mouseClick(f().Playbutt, Qt::LeftButton);
    // A picture and leave to measure on it are both needed for a pick, so callers assert this
    // before they go on.
    return !f().Display.isNull() && f().CAN_MEASURE;
  }
  void pick(int x, int y) {
    // The move comes first, as with a real mouse, so the program has seen the pointer at this
    // point before the press.
    for (auto type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const QPointF pos(x, y);
      const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      // Qt counts a button as held during its press but no longer in its release, and the made-up
      // events keep to that.
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
      QMouseEvent ev(type, pos, f().DisplayView->mapToGlobal(pos), b, held, Qt::NoModifier);
      // sendEvent delivers at once, so the event can live on the stack and its effects are there
      // when pick() returns.
      QApplication::sendEvent(f().DisplayView, &ev);
    }
  }
  TForm_controllo_seriale& console() { return *p->forms.Form_controllo_seriale; }
};

}  // namespace

TEST(SerialConsoleInTheProgram, SetUpByInitVariablesAndShownByBothCommands) {
  PickProgram x;
  TForm_controllo_seriale& c = x.console();
  EXPECT_EQ(c.objectName(), "Form_Controllo_Seriale");
  EXPECT_EQ(c.SendEdit->text(), "$GPGLL,4215.760,N,01231.304,E,144818.000,A*31");
  EXPECT_FALSE(c.isVisible());
  ASSERT_TRUE(x.f().Com_Port->isEnabled());
  ASSERT_TRUE(x.f().MenuItem4->isEnabled());
  QTest::mouseClick(x.f().Com_Port, Qt::LeftButton);
  EXPECT_TRUE(c.isVisible());
  c.hide();
  x.f().MenuItem4->trigger();
  EXPECT_TRUE(c.isVisible());
}

TEST(SerialConsoleInTheProgram, APickWithInteractiveMappingSendsTheShotsSentence) {
  PickProgram x;
  ASSERT_TRUE(x.run_line());
  Listener l;
  x.f().MenuItem4->trigger();
  TForm_controllo_seriale& c = x.console();
  c.SocketRadioButton->setChecked(true);
  c.HostEdit->setText("127.0.0.1");
  c.PortEdit->setText(l.port());
  QTest::mouseClick(c.ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(x.st->SERIAL_OPEN);

  // Without Interactive Mapping a pick sends nothing.
  x.pick(60, 150);
  EXPECT_TRUE(l.wait_for(1, 200).isEmpty());

  x.f().TwoDCheck->setChecked(true);
  x.pick(60, 150);
  const int shot = x.p->ctx.readout.SH;
  ASSERT_GE(shot, 1);
  const QByteArray got = l.wait_for(47);
  ASSERT_TRUE(got.endsWith("\r\n")) << got.toStdString();
  // pynmea2 parses the sentence with its checksum and finds the position segyio reads for the shot.
  const std::string cmd = "/usr/bin/python3 '" + std::string(TARVOLIN_TEST_SOURCE_DIR_GUI) + "/nmea_pick_check.py' '" +
                          x.line.toStdString() + "' " + std::to_string(shot) + " '" + got.trimmed().toStdString() + "'";
  // The script's exit status is the verdict: 0 for a match. The command is printed on failure so
  // it can be run by hand.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // After CLOSE a pick sends nothing.
  l.got.clear();
  QTest::mouseClick(c.DisconnectButton, Qt::LeftButton);
  EXPECT_FALSE(x.st->SERIAL_OPEN);
  x.pick(70, 150);
  // `got` was cleared above; otherwise the earlier 47 bytes would end the wait at once.
  EXPECT_TRUE(l.wait_for(1, 300).isEmpty());
}

// The Bitmaps tab's pick sends too: the run's picture saved, imported with its frame, picked.
TEST(SerialConsoleInTheProgram, APickOnTheBitmapsTabSendsItsShotsSentence) {
  PickProgram x;
  ASSERT_TRUE(x.run_line());
  const QString bmp = x.work + "/BMP/line.BMP";
  // Each file dialog takes one reply, so the same name is queued once for the save and once for
  // the import.
  x.dlg->file_answers.push_back({{bmp}, 1});
  x.f().Save1->trigger();
  x.dlg->file_answers.push_back({{bmp}, 1});
  x.f().importbmp->click();
  x.p->forms.BMPForm->BitBtn1->click();
  ASSERT_FALSE(x.f().Image2.isNull());
  Listener l;
  TForm_controllo_seriale& c = x.console();
  c.SocketRadioButton->setChecked(true);
  c.HostEdit->setText("127.0.0.1");
  c.PortEdit->setText(l.port());
  QTest::mouseClick(c.ConnectButton, Qt::LeftButton);
  ASSERT_TRUE(x.st->SERIAL_OPEN);
  x.f().TwoDCheck->setChecked(true);
  const QPointF pos(80, 150);
  QMouseEvent ev(QEvent::MouseButtonPress, pos, x.f().Image2View->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                 Qt::NoModifier);
  QApplication::sendEvent(x.f().Image2View, &ev);
  const int shot = x.p->ctx.readout.SH;
  ASSERT_TRUE(TraceState::valid_shot(shot));
  const LonLat ll = x.st->LONLATBUFFER[std::size_t(shot)];
  // Longitudes rise by 0.001 a shot from 10.25 at shot 1, so shot 5 has 10.254.
  EXPECT_NEAR(ll.lon, 10.25 + 0.001 * (shot - 1), 1e-9);  // the run's position of that shot
  EXPECT_EQ(l.wait_for(47), QByteArray::fromStdString(gll_sentence(ll.lon, ll.lat)) + "\r\n");
}

// Runs under Xvfb (a ctest of its own): the console after a send, saved in the build folder.
TEST(Screenshot, SerialConsoleAfterASend) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (runs under xvfb-run)";
  Listener l;
  Console c;
  c.f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.f.get()));
  c.f->Button1Click();
  c.open_socket("127.0.0.1", l.port());
  ASSERT_TRUE(c.connected());
  c.send(QString::fromLatin1(WORKED));
  ASSERT_EQ(l.wait_for(47).size(), 47);
  QTest::qWait(200);
  const QPixmap shot = c.f->grab();
  const char* build = std::getenv("TARVOLIN_BUILD_DIR");
  ASSERT_TRUE(shot.save(QString(build ? build : ".") + "/serial_console.png"));
  // The grab is in device pixels and size() in logical ones: at a ratio of 2 the 600 x 300 window
  // gives 1200 x 600.
  EXPECT_EQ(shot.size(), c.f->size() * shot.devicePixelRatio());
}
