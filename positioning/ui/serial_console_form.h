// The serial and socket console: one outgoing connection, a serial port (QSerialPort) or a
// TCP client socket (QTcpSocket), over which the NMEA sentence of a pick or a typed line is
// sent; every sent text is traced in hexadecimal and ASCII in the log. Nothing received is
// shown. SERIAL_OPEN of the shared state follows the connection.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "positioning/nmea.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSerialPort;
class QTcpSocket;
class QTimer;

namespace tarvolin {
class TraceState;
}

namespace tarvolin::ui {

class TForm_controllo_seriale : public QWidget {
  Q_OBJECT

 public:
  explicit TForm_controllo_seriale(TraceState& st, QWidget* parent = nullptr);
  ~TForm_controllo_seriale() override;  // an open port or socket is closed

  // Start-up set-up (AFTERCREATE): name, caption, size, texts, port list. The main window's
  // INIT_VARIABLES calls it once.
  void FormCreate();
  void AFTERCREATE();

  void ConnectButtonClicked();     // OPEN
  void DisconnectButtonClicked();  // CLOSE
  // Send: SendEdit's text (plus CR LF when checked) as UTF-8 bytes, traced first. Checked:
  // a failed write logs "Error doing Send: ..."; a link that is gone moves to Disconnected.
  void SendButtonClicked();
  void Button1Click();  // Help
  void ENABLEPERCONNECTED(bool B);
  void LOGMEMOLINESADD(const QString& text);
  void LOGTRACEMSG(char RORT, const QByteArray& TMPSTR);
  // The sentence of shot SH into SendEdit, then Send; a refused shot or position is logged
  // and nothing is sent.
  void NMEA_OUT(int SH);

  QPushButton* ConnectButton = nullptr;
  QPushButton* DisconnectButton = nullptr;
  QPushButton* Button1 = nullptr;
  QGroupBox* ConnectGroupBox = nullptr;
  QRadioButton* SerialRadioButton = nullptr;
  QRadioButton* SocketRadioButton = nullptr;
  QComboBox* PortComboBox = nullptr;  // editable: a device path can be typed
  QComboBox* BaudComboBox = nullptr;
  QCheckBox* DtrCheckBox = nullptr;
  QCheckBox* RtsCheckBox = nullptr;
  QLineEdit* PortEdit = nullptr;
  QLineEdit* HostEdit = nullptr;
  QPushButton* SendButton = nullptr;
  QLineEdit* SendEdit = nullptr;
  QCheckBox* CrLfCheckBox = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QPlainTextEdit* LogMemo = nullptr;
  QTimer* timer1 = nullptr;  // runs while a connection is open; it has no handler

  QSerialPort* SER = nullptr;  // the open serial port, or none
  QTcpSocket* SOC = nullptr;   // the open socket, or none
  bool SOCKETNOTSERIAL = false;
  int TIMEREVENTSSINCEDATA = 0;

  // Time of the trace lines; tests fix it.
  TraceClock clock = local_trace_time;
  // Longest wait for a socket connect, in milliseconds; tests lower it.
  static inline int connect_timeout_ms = 5000;
  static constexpr int write_timeout_ms = 1000;

 private:
  bool open_socket(QString& step);
  bool open_serial(QString& step);
  bool modem_line_set(bool ok, int err, const char* name, const char* fail);
  void opened(const QString& text);
  void free_link();
  void link_lost(const QString& why);
  QString send_bytes(const QByteArray& bytes);

  TraceState& st_;
};

}  // namespace tarvolin::ui
