// The automation server on the session bus: one object at the server's path whose three
// interface generations and instance interface are answered from the core methods. The
// adaptor only converts between the bus's types and the core's variants. It lives on a bus
// thread of its own, so that a client is answered while a call runs: every call runs on the
// main thread, one at a time; meanwhile property reads are answered from the values the last
// call left, Cancel asks the running call to stop, and every other call is refused as busy
// at once. A call whose caller leaves the bus is stopped the same way.
//
// Each client gets a process of its own: Attach answers the process's unique bus name and
// gives up the well-known names, so that the next client's request starts a new process;
// Release gives up the names too and ends the process after its reply (and after a running
// call has stopped), and so does the attached client's departure. Cancel asks the running
// call to stop (it fails with "was aborted" as an abort of the script window would) and
// answers whether a call was running.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <mutex>

namespace ky {

class TKyProgram;

class TKyAutomationBusObject : public QDBusVirtualObject {
  Q_OBJECT
 public:
  TKyAutomationBusObject(TKyProgram& program, QDBusConnection connection, QObject* parent = nullptr);

  // Registers the object and asks for the bus names; false with the reason. On the main
  // thread, before the object moves to its bus thread.
  bool Start(QString& errorText);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  // On the main thread: the call's reply (or error reply).
  QDBusMessage HandleCall(const QDBusMessage& message);
  QDBusMessage SetProperty(const QDBusMessage& message);
  // On the main thread: runs the call as the one call that runs, then answers it.
  void RunCall(const QDBusMessage& message);
  // The values of the properties now, for the reads while a call runs (main thread).
  void TakePropertyValues();
  QDBusMessage ReadProperties(const QDBusMessage& message);
  void Cancel(const QDBusMessage& message);
  void Attach(const QDBusMessage& message);
  void Release(const QDBusMessage& message);
  // Asks the running call, if any, to stop; whether one ran.
  bool CancelRunningCall();
  // Gives up the well-known names (a request for them then starts a new process).
  void GiveUpNames();

  TKyProgram& program_;
  QDBusConnection connection_;
  QString attachedClient_;
  std::atomic<bool> busy_{false};
  // The client whose call runs (empty while none does): with the attached client, the only
  // one whose Cancel is honoured.
  QString runningCaller_;
  std::mutex runningCallerLock_;
  std::mutex propertiesMutex_;
  QVariantMap properties_;
};

// The program as automation server: the session bus's object and names, then the event
// loop until a client releases the process. Answers the exit code.
int RunAutomationServer(TKyProgram& program, int argc, char** argv);

}  // namespace ky
