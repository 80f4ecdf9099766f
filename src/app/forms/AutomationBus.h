// The automation server on the session bus: one object at the server's path whose three
// interface generations and instance interface are answered from the core methods. The
// adaptor only converts between the bus's types and the core's variants; every call runs on
// the main thread between events.
//
// Each client gets a process of its own: Attach answers the process's unique bus name and
// gives up the well-known names, so that the next client's request starts a new process;
// Release gives up the names too and ends the process after its reply, and so does the
// attached client's departure.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

namespace ky {

class TKyProgram;

class TKyAutomationBusObject : public QDBusVirtualObject {
  Q_OBJECT
 public:
  TKyAutomationBusObject(TKyProgram& program, QDBusConnection connection, QObject* parent = nullptr);

  // Registers the object and asks for the bus names; false with the reason.
  bool Start(QString& errorText);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void HandleCall(const QDBusMessage& message);
  void HandleProperties(const QDBusMessage& message);
  void Attach(const QDBusMessage& message);
  void Release(const QDBusMessage& message);
  // Gives up the well-known names (a request for them then starts a new process).
  void GiveUpNames();

  TKyProgram& program_;
  QDBusConnection connection_;
  QString attachedClient_;
};

// The program as automation server: the session bus's object and names, then the event
// loop until a client releases the process. Answers the exit code.
int RunAutomationServer(TKyProgram& program, int argc, char** argv);

}  // namespace ky
