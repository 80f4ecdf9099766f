/*
 * Serves the program's automation members over D-Bus, with one thread answering the bus and the
 * main thread doing the work. Introspection, property reads and the attach, release and cancel
 * requests are answered at once on the bus thread; other method calls are queued to the main
 * thread, one at a time, under the busy_ flag. Arguments are converted from bus values to
 * TKyVariant and results back again. Property reads come from a snapshot that is retaken after
 * each queued call, so they work while a call runs. The server must be started on the main thread
 * before the object moves to the bus thread.
 */
#include "app/forms/AutomationBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <cstdio>
#include <stdexcept>

#include "app/shell/Program.h"
#include "app/shell/ServiceRegistration.h"
#include "objects/ScriptRunner.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kErrorBusy = QStringLiteral("com.korvantine.korvanto.Error.Busy");
const QString kErrorFailed = QStringLiteral("com.korvantine.korvanto.Error.Failed");
// The most elements one call may pass in all its arrays together.
constexpr long kElementBudget = 200000;

// A type of its own lets HandleCall and SetProperty answer InvalidArgs for a value that cannot be
// converted, while other exceptions reach RunCall and become the general failure.
struct TConversionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Declared ahead because arrays and their elements convert each other recursively. The budget goes
// by reference, so nested arrays draw on the same count.
TKyVariant FromBus(const QVariant& value, int depth, long& budget);

// An array of the bus: its elements, each a single value or (for the first level) a row.
std::vector<TKyVariant> ArrayItems(const QDBusArgument& argument, int depth, long& budget) {
  if (argument.currentType() == QDBusArgument::MapType) throw TConversionError("dictionaries are not accepted");
  if (argument.currentType() != QDBusArgument::ArrayType) throw TConversionError("structures are not accepted");
  std::vector<TKyVariant> items;
  argument.beginArray();
  while (!argument.atEnd()) {
    // The element is counted before it is converted, so an oversized array stops early. Rows count
    // as well as their cells: a 3 by 4 matrix uses 3 + 12 = 15.
    if (--budget < 0) throw TConversionError("too many array elements");
    items.push_back(FromBus(argument.asVariant(), depth + 1, budget));
  }
  argument.endArray();
  return items;
}

// One or two dimensions; rows of a two-dimensional array all have one length.
TKyVariant ArrayOf(std::vector<TKyVariant> items, int depth) {
  // Above depth 0 the array is itself a row or something deeper, so its items must be single
  // values. Only the outermost array can become a matrix.
  if (depth > 0) {
    for (const TKyVariant& item : items)
      if (item.IsArray()) throw TConversionError("arrays of more than two dimensions are not accepted");
    return TKyVariant::FromArray(std::move(items), 0);
  }
  // The first item decides how the rest are read: [1, [2]] fails as mixed, and [[1], 2] fails in
  // the row loop below. An empty array counts as a flat one.
  const bool rows = !items.empty() && items.front().IsArray();
  if (!rows) {
    for (const TKyVariant& item : items)
      if (item.IsArray()) throw TConversionError("rows and single values are mixed");
    return TKyVariant::FromArray(std::move(items), 0);
  }
  const int columns = items.front().Count();
  std::vector<TKyVariant> cells;
  for (const TKyVariant& row : items) {
    if (!row.IsArray() || row.Count() != columns) throw TConversionError("the rows differ in length");
    // Cells are laid out row after row: [[1, 2], [3, 4]] gives 2 rows, 2 columns and the cells 1,
    // 2, 3, 4.
    for (const TKyVariant& cell : row.Items()) cells.push_back(cell);
  }
  // Rows without cells, as in [[], []], become a plain empty array, so no matrix with zero columns
  // is made.
  if (columns == 0) return TKyVariant::FromArray({}, 0);
  return TKyVariant::FromMatrix(static_cast<int>(items.size()), columns, std::move(cells));
}

// A list of values, each converted a level deeper.
TKyVariant ListFromBus(const QVariantList& list, int depth, long& budget) {
  std::vector<TKyVariant> items;
  for (const QVariant& item : list) {
    if (--budget < 0) throw TConversionError("too many array elements");
    items.push_back(FromBus(item, depth + 1, budget));
  }
  return ArrayOf(std::move(items), depth);
}

TKyVariant FromBus(const QVariant& value, int depth, long& budget) {
  // This stops the descent before ArrayOf can judge the shape. The value in [[[1]]] sits at depth
  // 3 and passes here, to be refused later as a third dimension; one more level reaches depth 4
  // and ends here.
  if (depth > 3) throw TConversionError("values are nested too deeply");
  const int type = value.userType();
  // Unwrapping a variant does not add a level, so an array of variants converts just like an array
  // of plain values.
  if (type == qMetaTypeId<QDBusVariant>()) return FromBus(value.value<QDBusVariant>().variant(), depth, budget);
  // Qt hands over containers it has not decoded as a QDBusArgument, which has to be read element
  // by element.
  if (type == qMetaTypeId<QDBusArgument>()) {
    const QDBusArgument argument = value.value<QDBusArgument>();
    return ArrayOf(ArrayItems(argument, depth, budget), depth);
  }
  switch (type) {
    case QMetaType::QString: return TKyVariant::FromText(value.toString().toStdString());
    case QMetaType::Bool: return TKyVariant::FromBool(value.toBool());
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int: return TKyVariant::FromInt(value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
      bool ok = false;
      const qlonglong n = value.toLongLong(&ok);
      // An unsigned 3000000000 exceeds INT32_MAX (2147483647) and goes on as a real, while 5
      // becomes the integer 5. Above 2^53 a real can no longer hold every whole number exactly.
      if (!ok || n < INT32_MIN || n > INT32_MAX) return TKyVariant::FromReal(value.toDouble());
      return TKyVariant::FromInt(static_cast<std::int32_t>(n));
    }
    case QMetaType::Double: return TKyVariant::FromReal(value.toDouble());
    case QMetaType::QStringList: {
      std::vector<TKyVariant> items;
      for (const QString& text : value.toStringList()) {
        // String lists arrive already decoded and bypass ArrayItems, so they have to be charged to
        // the budget here.
        if (--budget < 0) throw TConversionError("too many array elements");
        items.push_back(TKyVariant::FromText(text.toStdString()));
      }
      return ArrayOf(std::move(items), depth);
    }
    case QMetaType::QVariantList: return ListFromBus(value.toList(), depth, budget);
    default: break;
  }
  // Other registered list types, such as a QList of numbers, are converted through QVariantList.
  // The name test keeps out types that convert to a list without being a QList.
  if (value.canConvert<QVariantList>() && value.metaType().name() && QByteArray(value.metaType().name()).startsWith("QList"))
    return ListFromBus(value.value<QVariantList>(), depth, budget);
  throw TConversionError(std::string("values of the type ") + (value.typeName() ? value.typeName() : "?") +
                         " are not accepted");
}

// The reverse of FromBus, though not an exact one: D-Bus has no null value, so Empty and Missing
// both go out as an empty string and would come back as text.
QVariant ToBus(const TKyVariant& value) {
  switch (value.Kind()) {
    case TKyVariant::TKind::Empty:
    case TKyVariant::TKind::Missing: return QVariant(QString());
    case TKyVariant::TKind::Boolean: return QVariant(value.BoolValue());
    case TKyVariant::TKind::Integer: return QVariant(static_cast<int>(value.IntValue()));
    case TKyVariant::TKind::Real: return QVariant(value.RealValue());
    case TKyVariant::TKind::Text: return QVariant(QString::fromStdString(value.TextValue()));
    case TKyVariant::TKind::Array: break;
  }
  QVariantList list;
  // A matrix goes out as a list of rows, the same nesting that ArrayOf accepts on the way in.
  if (value.Dimensions() == 2) {
    for (int r = 0; r < value.Rows(); ++r) {
      QVariantList row;
      for (int c = 0; c < value.Columns(); ++c) row.push_back(ToBus(value.At(r, c)));
      list.push_back(QVariant(row));
    }
  } else {
    for (const TKyVariant& item : value.Items()) list.push_back(ToBus(item));
  }
  return QVariant(list);
}

// The method's Output as the reply's one argument (an array of variants).
QVariantList OutputList(const TKyVariant& output) {
  QVariantList list;
  if (output.IsArray()) {
    for (const TKyVariant& item : output.Items()) list.push_back(ToBus(item));
  } else {
    // A single value is sent as a list of one, so clients get an array whatever the method
    // returns.
    list.push_back(ToBus(output));
  }
  return list;
}

// Names match exactly, case included. Null means there is no such member, and the callers test for
// it before using the result.
const TKyAutomationMember* FindMember(const QString& name) {
  for (const TKyAutomationMember& m : AutomationMembers())
    if (QString::fromStdString(m.Name) == name) return &m;
  return nullptr;
}

// The object's whole description: the bus's standard interfaces and the server's own.
QString FullIntrospection() {
  return QStringLiteral(
             "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n"
             "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
             "    <method name=\"Introspect\">\n      <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
             "    </method>\n  </interface>\n"
             "  <interface name=\"org.freedesktop.DBus.Peer\">\n    <method name=\"Ping\"/>\n  </interface>\n"
             "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
             "    <method name=\"Get\">\n      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"value\" type=\"v\" direction=\"out\"/>\n    </method>\n"
             "    <method name=\"Set\">\n      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"property_name\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"value\" type=\"v\" direction=\"in\"/>\n    </method>\n"
             "    <method name=\"GetAll\">\n      <arg name=\"interface_name\" type=\"s\" direction=\"in\"/>\n"
             "      <arg name=\"values\" type=\"a{sv}\" direction=\"out\"/>\n    </method>\n  </interface>\n") +
         QString::fromStdString(AutomationIntrospectionXml()) + QStringLiteral("</node>\n");
}

}  // namespace

TKyAutomationBusObject::TKyAutomationBusObject(TKyProgram& program, QDBusConnection connection, QObject* parent)
    : QDBusVirtualObject(parent), program_(program), connection_(std::move(connection)) {}

// Runs on the main thread, before the object is moved, because taking the property values calls
// the server. On failure it returns false and leaves the reason in errorText.
bool TKyAutomationBusObject::Start(QString& errorText) {
  if (!connection_.isConnected()) {
    errorText = QStringLiteral("no session bus: ") + connection_.lastError().message();
    return false;
  }
  if (!connection_.registerVirtualObject(QString::fromLatin1(KyBusObjectPath), this)) {
    errorText = QStringLiteral("the server object could not be registered");
    return false;
  }
  // The object is registered before the name is taken, so a client that sees the name appear
  // already finds something to call.
  if (!connection_.registerService(QString::fromLatin1(KyBusName))) {
    errorText = QStringLiteral("the bus name could not be taken: ") + connection_.lastError().message();
    return false;
  }
  // The version-independent name may belong to a newer generation's process.
  connection_.registerService(QString::fromLatin1(KyBusNameVersionIndependent));
  // Without this first snapshot, Get would answer UnknownProperty until some call had finished.
  TakePropertyValues();
  return true;
}

QString TKyAutomationBusObject::introspect(const QString&) const {
  return QString::fromStdString(AutomationIntrospectionXml());
}

// Returning true means that a reply has been sent or will be; false leaves the message to Qt. The
// requests answered directly come before the busy test, which is how a Cancel gets through while a
// call runs.
bool TKyAutomationBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  // On the bus thread: only what needs neither the case nor the main thread is answered
  // here; a call goes to the main thread when no other runs.
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  try {
    if (message.interface() == QStringLiteral("org.freedesktop.DBus.Introspectable")) {
      connection_.send(message.createReply(FullIntrospection()));
      return true;
    }
    if (message.interface() == QStringLiteral("org.freedesktop.DBus.Peer") &&
        message.member() == QStringLiteral("Ping")) {
      connection_.send(message.createReply());
      return true;
    }
    // Set is left out here because it changes the server's state, so it takes the queued path like
    // a method call.
    if (message.interface() == kPropertiesInterface && message.member() != QStringLiteral("Set")) {
      connection_.send(ReadProperties(message));
      return true;
    }
    if (message.interface() == QString::fromLatin1(KyInstanceInterface)) {
      if (message.member() == QStringLiteral("Attach")) Attach(message);
      else if (message.member() == QStringLiteral("Release")) Release(message);
      else if (message.member() == QStringLiteral("Cancel")) Cancel(message);
      else connection_.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such member.")));
      return true;
    }
  } catch (const std::exception& e) {
    // An error reply is sent even now, since the caller would otherwise wait until its own
    // timeout.
    connection_.send(message.createErrorReply(kErrorFailed, QString::fromUtf8(e.what())));
    return true;
  }
  // The exchange tests and sets the flag in one step, so two messages cannot both claim the
  // server. A refused message leaves the flag alone, as it belongs to the call in progress until
  // RunCall clears it.
  if (busy_.exchange(true)) {
    connection_.send(message.createErrorReply(kErrorBusy, QStringLiteral("The server is busy with another call.")));
    return true;
  }
  {
    // The lock is needed because RunCall clears this name on the main thread while Cancel compares
    // it on the bus thread.
    const std::lock_guard<std::mutex> hold(runningCallerLock_);
    runningCaller_ = message.service();
  }
  // A cancel that comes before the call starts is kept for it.
  SetScriptAbortState(KyScriptRunning);
  // The caller that leaves the bus while its call runs stops it.
  auto* watcher = new QDBusServiceWatcher(message.service(), connection_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { CancelRunningCall(); });
  // The message is captured by value, as it has to outlive this function: the main thread may take
  // it up much later.
  QMetaObject::invokeMethod(
      qApp,
      [this, message, watcher] {
        RunCall(message);
        // The watcher belongs to the bus thread, so its deletion is sent back there instead of
        // being done on the main thread.
        QMetaObject::invokeMethod(this, [watcher] { delete watcher; }, Qt::QueuedConnection);
      },
      Qt::QueuedConnection);
  return true;
}

// Runs on the main thread for the one message that holds busy_. Anything thrown is turned into an
// error reply, so the steps after the try block run in every case and the server cannot stay busy.
void TKyAutomationBusObject::RunCall(const QDBusMessage& message) {
  QDBusMessage reply;
  // A cancel or the caller's departure stops whatever the call runs.
  const std::uint8_t runMode = GetScriptRunMode();
  SetScriptRunMode(KyScriptRunAutomation);
  try {
    reply = message.interface() == kPropertiesInterface ? SetProperty(message) : HandleCall(message);
  } catch (const std::exception& e) {
    reply = message.createErrorReply(kErrorFailed, QString::fromUtf8(e.what()));
  } catch (...) {
    reply = message.createErrorReply(kErrorFailed, QStringLiteral("The call failed."));
  }
  // The abort state is reset before the property values are read, so a cancel meant for this call
  // does not carry over into those server calls.
  SetScriptAbortState(KyScriptIdle);
  SetScriptRunMode(runMode);
  // The snapshot is retaken before the reply goes out, so a client that reads a property right
  // after its call sees the values that the call left.
  TakePropertyValues();
  {
    const std::lock_guard<std::mutex> hold(runningCallerLock_);
    runningCaller_.clear();
  }
  // The next call is taken before the caller hears of this one's end.
  busy_.store(false);
  connection_.send(reply);
}

// Only asks for the stop: it sets the abort state and returns without waiting for the call to end.
// The result tells whether a call held the server at that moment.
bool TKyAutomationBusObject::CancelRunningCall() {
  if (!busy_.load()) return false;
  SetScriptAbortState(KyScriptAbortRequested);
  return true;
}

// Calls the server, so it has to run on the main thread, as it does from Start and RunCall. A
// property whose call fails is left out of the map, and Get then answers that it does not exist.
void TKyAutomationBusObject::TakePropertyValues() {
  QVariantMap values;
  for (const TKyAutomationMember& m : AutomationMembers()) {
    if (!m.Property) continue;
    TKyVariant output;
    TKyCallFailure failure;
    std::string text;
    if (program_.Server().Call(m.Name, {}, output, failure, text)) values.insert(QString::fromStdString(m.Name), ToBus(output));
  }
  // The new map is built before the lock is taken, so readers on the bus thread wait only for the
  // move and not for the server calls.
  const std::lock_guard<std::mutex> lock(propertiesMutex_);
  properties_ = std::move(values);
}

QDBusMessage TKyAutomationBusObject::HandleCall(const QDBusMessage& message) {
  // D-Bus allows a method call without an interface; such a call is treated as generation 140.
  // Otherwise the interface sets the generation, and 0 marks one that is not known.
  const int generation = message.interface().isEmpty() ? 140 : AutomationGeneration(message.interface().toStdString());
  const TKyAutomationMember* member = FindMember(message.member());
  // Properties are refused here because they go through the Properties interface. A member newer
  // than the interface it was called on is reported as unknown, so an older interface does not
  // expose later additions.
  if (generation == 0 || !member || member->Property || member->Generation > generation)
    return message.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No member %1 in %2.").arg(message.member(), message.interface()));
  // The signature must match exactly, before anything is converted: a method that takes "s"
  // refuses both "i" and "ss".
  if (message.signature() != QString::fromStdString(member->InTypes))
    return message.createErrorReply(
        QDBusError::InvalidSignature, QStringLiteral("%1 takes (%2), not (%3).")
                                          .arg(message.member(), QString::fromStdString(member->InTypes), message.signature()));
  std::vector<TKyVariant> arguments;
  // One budget covers all arguments together. Two arrays of 150000 numbers each fail at the
  // 50001st element of the second, although either would pass alone.
  long budget = kElementBudget;
  try {
    for (const QVariant& argument : message.arguments()) arguments.push_back(FromBus(argument, 0, budget));
  } catch (const TConversionError& e) {
    return message.createErrorReply(QDBusError::InvalidArgs, QString::fromUtf8(e.what()));
  }
  TKyVariant output;
  TKyCallFailure failure = TKyCallFailure::None;
  std::string failureText;
  if (!program_.Server().Call(member->Name, arguments, output, failure, failureText)) {
    const QString text = QString::fromStdString(failureText);
    // Busy and invalid arguments keep error names of their own, so a client can tell when a retry
    // makes sense. Every other failure is reported as an unknown method.
    if (failure == TKyCallFailure::Busy) return message.createErrorReply(kErrorBusy, text);
    if (failure == TKyCallFailure::InvalidArguments) return message.createErrorReply(QDBusError::InvalidArgs, text);
    return message.createErrorReply(QDBusError::UnknownMethod, text);
  }
  return message.createReply(QVariant(OutputList(output)));
}

// Reads only the snapshot and never the server, so it can run on the bus thread during a call; the
// values are then those from before that call.
QDBusMessage TKyAutomationBusObject::ReadProperties(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  const QString member = message.member();
  const std::lock_guard<std::mutex> lock(propertiesMutex_);
  // The signature test also guards the indexing below, as "ss" guarantees two arguments.
  if (member == QStringLiteral("Get") && message.signature() == QStringLiteral("ss")) {
    const TKyAutomationMember* m = FindMember(args[1].toString());
    if (!m || !m->Property || AutomationGeneration(args[0].toString().toStdString()) == 0 ||
        !properties_.contains(args[1].toString()))
      return message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No such property."));
    // The Properties interface defines the result of Get as a variant, hence the QDBusVariant
    // wrapper around the value.
    return message.createReply(QVariant::fromValue(QDBusVariant(properties_.value(args[1].toString()))));
  }
  // GetAll on an interface that is not known answers an empty map, where Get answers an error.
  if (member == QStringLiteral("GetAll") && message.signature() == QStringLiteral("s"))
    return message.createReply(
        QVariant(AutomationGeneration(args[0].toString().toStdString()) != 0 ? properties_ : QVariantMap()));
  return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such member."));
}

QDBusMessage TKyAutomationBusObject::SetProperty(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  // Passing this test guarantees the three arguments that are indexed below.
  if (message.member() != QStringLiteral("Set") || message.signature() != QStringLiteral("ssv"))
    return message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such member."));
  const TKyAutomationMember* m = FindMember(args[1].toString());
  if (!m || !m->Property || !m->Writable || AutomationGeneration(args[0].toString().toStdString()) == 0)
    return message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("No such writable property."));
  long budget = kElementBudget;
  TKyVariant value;
  try {
    value = FromBus(args[2], 0, budget);
  } catch (const TConversionError& e) {
    return message.createErrorReply(QDBusError::InvalidArgs, QString::fromUtf8(e.what()));
  }
  TKyVariant output;
  TKyCallFailure failure;
  std::string text;
  // Reading and writing use the same server call: without arguments it reads the property, as in
  // TakePropertyValues, and with one argument it sets it.
  if (!program_.Server().Call(m->Name, {value}, output, failure, text))
    return message.createErrorReply(failure == TKyCallFailure::Busy ? kErrorBusy : QDBusError::errorString(QDBusError::InvalidArgs),
                                    QString::fromStdString(text));
  return message.createReply();
}

void TKyAutomationBusObject::Attach(const QDBusMessage& message) {
  if (!attachedClient_.isEmpty() && attachedClient_ != message.service()) {
    connection_.send(message.createErrorReply(kErrorBusy, QStringLiteral("The process serves another client.")));
    return;
  }
  // A repeated Attach from the same client gets the same answer again and adds no second watcher.
  if (!attachedClient_.isEmpty()) {
    connection_.send(message.createReply(connection_.baseService()));
    return;
  }
  attachedClient_ = message.service();
  // The next client starts a process of its own: the names go before the answer does.
  GiveUpNames();
  // The reply carries the connection's unique bus name. The client needs it to reach this process,
  // because the well-known names have just been given up.
  connection_.send(message.createReply(connection_.baseService()));
  // The client gone, its running call stops and the process ends once it has.
  auto* watcher = new QDBusServiceWatcher(attachedClient_, connection_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    CancelRunningCall();
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
}

void TKyAutomationBusObject::Cancel(const QDBusMessage& message) {
  // The attached client stops what runs, and a caller its own call; another client (one that
  // never attached) is told so and stops nothing.
  bool allowed = message.service() == attachedClient_;
  {
    const std::lock_guard<std::mutex> hold(runningCallerLock_);
    // The name is empty while no call runs, so the first test keeps an idle server from matching
    // anyone as the running caller.
    allowed = allowed || (!runningCaller_.isEmpty() && message.service() == runningCaller_);
  }
  if (!allowed) {
    connection_.send(message.createErrorReply(
        kErrorFailed, QStringLiteral("Cancel: only the attached client, or the client whose call runs, may cancel it.")));
    return;
  }
  // The answer is false when nothing was running, so the attached client can cancel at any time
  // without getting an error.
  connection_.send(message.createReply(CancelRunningCall()));
}

// Only the names go; the object stays registered, so a client that knows the unique name can still
// call it. Release may repeat this after an Attach, and the results are ignored.
void TKyAutomationBusObject::GiveUpNames() {
  connection_.unregisterService(QString::fromLatin1(KyBusName));
  connection_.unregisterService(QString::fromLatin1(KyBusNameVersionIndependent));
}

void TKyAutomationBusObject::Release(const QDBusMessage& message) {
  // A process on its way out takes no new client under the names it still holds.
  GiveUpNames();
  CancelRunningCall();
  connection_.send(message.createReply());
  // The reply goes out before the loop ends (after a running call has stopped).
  QMetaObject::invokeMethod(
      qApp, [] { QTimer::singleShot(100, qApp, [] { QCoreApplication::exit(0); }); }, Qt::QueuedConnection);
}

int RunAutomationServer(TKyProgram& program, int argc, char** argv) {
  QCoreApplication application(argc, argv);
  // Nobody is asked anything: message boxes answer their defaults and keep their texts for
  // the client.
  RemotixServerMode.store(true);
  program.Session().SetInteractive(false);
  TKyAutomationBusObject object(program, QDBusConnection::sessionBus());
  QString error;
  // Start comes before moveToThread because it calls the server on this thread. If it fails, no
  // thread has been started and the process ends with 1.
  if (!object.Start(error)) {
    std::fprintf(stderr, "Error: the automation server could not start: %s\n", error.toUtf8().constData());
    return 1;
  }
  // The bus thread answers while the main thread runs a call.
  QThread busThread;
  busThread.setObjectName(QStringLiteral("automation bus"));
  // An object can be moved only if it has no parent and only from the thread it lives in, so it is
  // created here without one.
  object.moveToThread(&busThread);
  busThread.start();
  // A process whose bus went away has nobody left to serve.
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, &application, [] {
    if (!QDBusConnection::sessionBus().isConnected()) QCoreApplication::exit(0);
  });
  watchdog.start(2000);
  const int result = application.exec();
  // The object comes back to this thread before its thread ends: it is freed here.
  QThread* main = QThread::currentThread();
  // The move has to run on the bus thread, which owns the object at this point. The blocking call
  // makes sure it is done before quit ends the event loop that would carry it out.
  QMetaObject::invokeMethod(&object, [&object, main] { object.moveToThread(main); }, Qt::BlockingQueuedConnection);
  busThread.quit();
  // A QThread must not be destroyed while it still runs, and busThread goes out of scope before
  // object does.
  busThread.wait();
  return result;
}

}  // namespace ky
