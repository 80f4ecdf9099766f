// Timed events: one command to the case or to the user interface in the simulation mode
// (open a breaker, change a generator's MW, insert a bus, move or zoom a window, load a
// file ...). The event-script reader links events into the case's chain, ordered by time
// (equal times keep their creation order); the time-step simulation takes the due events
// from the head of the chain and hands them to the main window's event handler. Dialogs,
// diagram symbols and menu commands make events without a chain and hand them over at
// once. What each kind and action does is the handler's business; these are the records.
//
// A chained event knows its chain: freeing it unlinks it first, so the chain never holds a
// freed event.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ky {

class TKyObject;

// Run-mode requirements of an event (see TEvent::ModeRequirement).
inline constexpr std::uint8_t KyEventModeAny = 0;
inline constexpr std::uint8_t KyEventModeRunFirst = 1;
inline constexpr std::uint8_t KyEventModeEnterRun = 2;
inline constexpr std::uint8_t KyEventModeDropInRun = 3;
inline constexpr std::uint8_t KyEventModeDropOutsideRun = 4;

class TEvent {
 public:
  // Fills the fields (the ID cut to 2 characters); with Insert the event joins the chain
  // whose head is Chain at its time.
  TEvent(std::uint8_t kind, std::int32_t index, std::int32_t key1, std::int32_t key2,
         std::string_view id, TKyObject* element, long double time, std::uint8_t action,
         float value1, float value2, TEvent** chain, bool insert);
  virtual ~TEvent();
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;

  // Takes the event out of its chain (nothing when it is in none).
  void Unlink();
  TEvent* Next() const { return next_; }
  bool IsChained() const { return chain_ != nullptr; }

  std::uint8_t Kind = 0;       // the object keyword's position (1 "BUS" ... 24)
  TKyObject* Element = nullptr;
  std::int32_t Key1 = 0;
  std::int32_t Key2 = 0;
  std::string ID;
  std::int32_t Index = 0;
  long double Time = 0;
  std::uint8_t Action = 0;     // the action code (1 "ACE" ... 85 "ZOOM", see EventKeywords.h)
  float Value1 = 0;
  float Value2 = 0;
  std::uint8_t ModeRequirement = KyEventModeAny;

  // At most 2 characters are kept.
  static std::string CutID(std::string_view id);

 private:
  TEvent* next_ = nullptr;
  TEvent** chain_ = nullptr;
};

// Frees every event of the chain and clears the head.
void FreeEventChain(TEvent*& head);

class TEvent4 : public TEvent {
 public:
  using TEvent::TEvent;
  float Value3 = 0;
  float Value4 = 0;
};

class TFileEvent : public TEvent {
 public:
  TFileEvent(std::uint8_t kind, std::uint8_t action, long double time, std::string_view fileName,
             TEvent** chain, bool insert);
  std::string FileName;  // at most 255 characters
};

// A window's place in percent of a reference size (the main window's client area for its
// children, the desktop for any other window).
struct TWindowRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

class TFormEvent : public TEvent {
 public:
  using TEvent::TEvent;
  // Left and top as percentages of the reference width and height, and so the size.
  void StorePlacement(const TWindowRect& window, int referenceWidth, int referenceHeight);
  // The place to give the window on a reference of that size; the window as it is when
  // the keep flag is set.
  TWindowRect ApplyPlacement(const TWindowRect& window, int referenceWidth, int referenceHeight) const;

  std::string FormName;
  std::u16string Text;
  float LeftPercent = 0;
  float TopPercent = 0;
  float WidthPercent = 0;
  float HeightPercent = 0;
  bool KeepPlacement = false;
  std::uint8_t SecondFlag = 0;
  // Animated pan, zoom and view: the end time, the saved view's name, and the view the
  // animation starts from, taken on its first step.
  long double EndTime = 0;
  std::u16string ViewName;
  // Axis scaling: the number of axis intervals (negative: left as it is).
  float Value3 = -1;
  struct TAnimationStart {
    bool Taken = false;
    double Zoom = 1;
    double CentreX = 0, CentreY = 0;
    double Left = 0, Top = 0;
  } AnimationStart;
};

class TFormZoomPanEvent : public TFormEvent {
 public:
  // An event the program makes: no element, values 0, an empty ID.
  TFormZoomPanEvent(std::uint8_t kind, std::uint8_t action, long double time, std::string_view formName,
                    float left, float top, float width, float height, bool keep,
                    std::u16string_view text, TEvent** chain, bool insert);
  // An event of the script reader.
  TFormZoomPanEvent(std::uint8_t kind, std::uint8_t action, long double time, std::string_view formName,
                    std::int32_t a, std::int32_t b, std::int32_t c, float value1, float value2,
                    std::string_view text, TEvent** chain, bool insert);
  std::int32_t ZoomA = 0;
  std::int32_t ZoomB = 0;
  std::int32_t ZoomC = 0;
  std::uint8_t ZoomFlag = 0;
  std::string ZoomText;
};

// Events that insert an element: the base gets no element and values 0; the new element's
// values are the event's own.
class TInsertBusEvent : public TEvent {
 public:
  TInsertBusEvent(long double time, std::int32_t busNumber, std::string_view name,
                  const std::array<float, 3>& values, const std::array<std::int16_t, 2>& integers,
                  TEvent** chain, bool insert);
  std::string Name;
  std::array<float, 3> Values{};
  std::array<std::int16_t, 2> Integers{};
};

class TInsertGenEvent : public TEvent {
 public:
  TInsertGenEvent(long double time, std::int32_t busNumber, std::string_view id,
                  const std::array<float, 9>& values, const std::array<std::int32_t, 2>& integers,
                  TEvent** chain, bool insert);
  std::array<float, 9> Values{};
  std::array<std::int32_t, 2> Integers{};
};

class TInsertLineEvent : public TEvent {
 public:
  TInsertLineEvent(long double time, std::int32_t fromBus, std::int32_t toBus, std::string_view circuit,
                   const std::array<float, 8>& values, TEvent** chain, bool insert);
  std::array<float, 8> Values{};
};

class TJoinLineEvent : public TEvent {
 public:
  // The second branch's circuit goes into the base's ID; the first circuit is kept here.
  TJoinLineEvent(long double time, std::int32_t key1, std::int32_t key2, std::string_view circuit,
                 std::int32_t secondFrom, std::int32_t secondTo, std::string_view secondCircuit,
                 TEvent** chain, bool insert);
  std::string FirstCircuit;
  std::int32_t SecondFrom = 0;
  std::int32_t SecondTo = 0;
};

class TMoveBusObjectEvent : public TEvent {
 public:
  using TEvent::TEvent;
  std::string SecondID;  // at most 2 characters
  void SetSecondID(std::string_view id) { SecondID = CutID(id); }
};

}  // namespace ky
