// The input of the design wiring fuzz target: a recipe that builds a design
// in an engine step by step and sends events into it. The target reads it;
// the seed writer writes its seeds with RecipeWriter.
//
// A recipe is a sequence of steps, each an op byte (taken modulo kOpCount)
// followed by its operands; a byte past the end reads as 0. Numbers wider
// than a byte are little-endian. A component operand (u16) is taken modulo
// the components made so far and still in the design, in the order they
// were made (a step that names one while there are none is skipped; one
// that an undone delete puts back comes last again); a module operand (one
// byte) modulo the modules, the design's own module first. A connector
// operand is taken modulo the component's count of that connector (inputs,
// outputs, or both for a request: inputs first). A text is a length byte
// (modulo kMostText + 1) and its bytes.
//
// The design is a module of the engine's top container, as a loaded
// design's is; the offline output stands beside it as a device component
// does, fed through the design's outputs.
//
//   kAdd       module, type u16           a component of the catalogue type
//                                         (type 1: a module)
//   kLink      from u16, output, to u16, input
//                                         linked as the editor links, when
//                                         both lie in one module
//   kRing      module, type u16, count u16, per module, output, input,
//              edge in u16, edge out u16, text
//                                         count components of the type, each
//                                         output linked to the next one's
//                                         input, the last to the first (a
//                                         count of 1 is a self-loop); with a
//                                         per-module count below the count,
//                                         spread over sibling modules of that
//                                         many, joined through the edge types
//                                         (a module input and output type);
//                                         a code component gets the text
//   kWireless  output module, input module, label
//                                         a wireless output and input of the
//                                         label
//   kSource    module                     a source of the recipe's values
//                                         (outputs Float, Int, String,
//                                         Boolean, Trigger, MIDI; a type of
//                                         its own, which saves and loads
//                                         its values)
//   kValue     source u16, output, value u32, text
//                                         the source's values, then its
//                                         output sends (a trigger, or the
//                                         value's bytes as a MIDI message)
//   kTrigger   component u16, input       a trigger into the input
//   kMidi      component u16, input, status, data 1, data 2
//   kRequest   component u16, connector   the value of the connector's kind
//                                         asked for (an input asks along
//                                         its links, as a drawing does)
//   kText      component u16, text        a code component's text, set as
//                                         the editor ends a code edit
//                                         (while the audio thread plays,
//                                         only with a compile left, made
//                                         under the same audio lock)
//   kChannel   component u16, output, channel
//                                         an output of a child of the
//                                         design's module linked to a
//                                         channel of the offline output
//                                         (through a module output of its
//                                         own, which is no component of
//                                         the recipe's count)
//   kCompile   frames                     full compile, then up to 8 x 16
//                                         frames rendered
//   kDelete    component u16              taken out as the editor deletes
//   kUnlink    component u16, input, link index
//   kAfterLoad                            wireless relinked, every component
//                                         initialised as after a load, the
//                                         "After Load" components triggered
//   kRelink                               the offline output's section
//                                         relinked
//   kRender    frames                     up to 8 x 16 frames rendered with
//                                         the code installed last
//   kChain     as kRing                   the same, but the last member is
//                                         not linked back to the first
//   kPanel     component u16, action, x, y
//                                         a panel action at grid units
//                                         (x % 64 / 2, y % 64 / 2) on the
//                                         component's first View input
//                                         (a draw, a mouse press, a mouse
//                                         query, a window-area request, a
//                                         panel walk, the view area asked);
//                                         on a module, the same through its
//                                         body and shown panel
//   kPresets   module                     the module's presets rebuilt, as
//                                         after a load or an edit
//   kMidiIn    module                     a "MIDI In" (one MIDI output),
//                                         here bound to device 0: it takes
//                                         the device for its engine when no
//                                         other one holds it, and lets it
//                                         go when it leaves the design
//   kRouteMidi status, data 1, data 2     a short message of device 0
//                                         delivered as its receiver does
//   kThread    component u16, input, count, status, data 1, data 2
//                                         the MIDI input thread delivers
//                                         count messages of device 0 while
//                                         the window thread sends count
//                                         triggers into the input
//   kReload    module                     a module other than the design's
//                                         saved to the module stream, loaded
//                                         back in its place as the program
//                                         loads a design, and the original
//                                         taken out; the copy's components
//                                         take the original's places
//   kWait      milliseconds               the design's own threads (Note
//                                         Event) run for up to 10 ms
//   kSend      count u16, status, data 1, data 2
//                                         the MIDI input thread starts to
//                                         deliver count short messages of
//                                         device 0, the message and its
//                                         release (data 2 of 0) by turns,
//                                         and goes on across the following
//                                         steps until kStop, a close or the
//                                         recipe's end (a running one is
//                                         stopped first)
//   kStop                                 the MIDI input thread and the
//                                         audio thread stop
//   kAudio     frames                     an audio thread renders blocks of
//                                         (frames % 8 + 1) x 16 frames as a
//                                         driver's thread does, with a pause
//                                         between them, until kStop, a close
//                                         or the recipe's end (the window
//                                         thread renders nothing meanwhile)
//   kStored    module, type u16, offset, text
//                                         a component of the type made as a
//                                         load makes it: its type's own
//                                         stored fields with the text
//                                         written over them from the offset
//                                         (modulo their length + 1), read
//                                         back by the component; what it
//                                         refuses is dropped
//   kTyped     component u16, text        the text typed into the
//                                         component's in-place edit and
//                                         recorded as the editor records
//                                         its end (components that edit in
//                                         place only)
//   kEditDelete component u16             selected and deleted by the
//                                         editor's Delete, recorded; the
//                                         history keeps it until the close
//   kUndo                                 the editor's last recorded step
//                                         undone
//   kMove      component u16, dx, dy      selected and moved by the
//                                         editor's Move, by (dx, dy) grid
//                                         units (signed bytes), recorded
//   kLoad                                 the whole design saved to the
//                                         module stream (its bitmaps, then
//                                         its module), the engine closed,
//                                         and the design loaded into a
//                                         fresh engine as the program loads
//                                         one; the steps go on with the
//                                         loaded copy (components at the
//                                         same places), the MIDI input
//                                         thread and the audio thread too
//   kClose                                the design closed while its
//                                         threads send: the audio thread
//                                         stopped as the engine stops its
//                                         driver, the editor's history
//                                         cleared as the window clears it,
//                                         the engine destroyed, then the
//                                         MIDI input thread stopped; the
//                                         steps go on with a new empty
//                                         design
//   kChurn     from u16, output, type u16, input, count
//                                         count times: a component of the
//                                         type added beside from, from's
//                                         output linked into its input, and
//                                         the component deleted, each as
//                                         kAdd, kLink and kDelete do it
//   kSenders   module, depth, which       a module nested depth % 3 + 1
//                                         deep in the module holding, in
//                                         its innermost module, a tally
//                                         (inputs MIDI and trigger; a type
//                                         of its own) and the senders that
//                                         which's low four bits choose (none
//                                         set: all): a Note Event of
//                                         duration 0 whose Send is fed by
//                                         its Midi Mono's held-note count,
//                                         set off; a "MIDI In" as kMidiIn's;
//                                         a "MIDI Out", here bound to device
//                                         0's output, fed by the Note Event
//                                         or else the MIDI In; a Timer of
//                                         1 ms, started; each feeding the
//                                         tally
//   kCut       component u16              the editor's Cut: the component's
//                                         record saved as a copy keeps it,
//                                         then deleted as kEditDelete
//   kWindow    module, what, ms           the window thread's turn while
//                                         the threads send: what's bits
//                                         (none set: all) paint the module's
//                                         schematic as the editor shows it
//                                         and its panel, save the whole
//                                         design as the program saves it,
//                                         copy the module as the editor's
//                                         Duplicate (recorded; its undo
//                                         takes the copy out) and export it
//                                         as a standalone program (into
//                                         memory); then the window's timers
//                                         run ms % 32 ms on
//
// After every step that takes a module out of the design (kDelete,
// kEditDelete, kCut, kChurn, the original of kReload, an undone copy),
// nothing inside it sends or receives: no MIDI device of it is
// registered, no timer of it runs, no Note Event of it holds a note, and
// no tally inside counts a message or trigger from then on (the window's
// timers run, the MIDI input thread delivers, a moment passes). An undone
// delete that puts back a MIDI In leaves device 0 held.
//
// Every edit takes the lock the editor's edits take (kn::DesignChange) and
// nothing of the target's own; the editor's steps (kTyped, kEditDelete,
// kUndo, kMove) are also recorded and undone as the schematic window does
// it. What a step takes out of the design (kDelete, kChurn, the original
// of kReload, kEditDelete) stays whole until the close, as the editor's
// history keeps what it took out, and goes then in the order it went, so
// that the threads and the installed code never meet it freed; kUndo
// reaches only the editor's steps made since the last step of the
// target's own that took something out (the editor undoes its steps in
// turn, and none of them took that out).
//
// The program compiles in full after each edit; the target does so before
// a note (kMidi, kRouteMidi, kThread, kSend), which starts voices in the
// installed code, or a render, when a component, link or code has gone
// since the last compile. Code that misses only what was added since, or
// that a relink installed, is played as it is.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kn::fuzz {

enum RecipeOp : std::uint8_t {
  kAdd,
  kLink,
  kRing,
  kWireless,
  kSource,
  kValue,
  kTrigger,
  kMidi,
  kRequest,
  kText,
  kChannel,
  kCompile,
  kDelete,
  kUnlink,
  kAfterLoad,
  kRelink,
  kRender,
  kChain,
  kPanel,
  kPresets,
  kMidiIn,
  kRouteMidi,
  kThread,
  kReload,
  kWait,
  kSend,
  kStop,
  kAudio,
  kStored,
  kTyped,
  kEditDelete,
  kUndo,
  kMove,
  kLoad,
  kClose,
  kChurn,
  kSenders,
  kCut,
  kWindow,
  kOpCount
};

// What one input may build and send: an input runs in milliseconds, one
// that builds thousands of components in a second or two.
inline constexpr int kMostSteps = 256;
inline constexpr int kMostComponents = 5200;  // made, over the whole input
// Made of a type other than the plain relays of long chains (Float box, Int
// box, Sub) and the module inputs and outputs that join their parts: some
// take milliseconds each to make.
inline constexpr int kMostOtherComponents = 1100;
inline constexpr int kMostLinks = 10600;      // made, over the whole input
inline constexpr int kMostRing = 5000;
// A module holds 255 children: a ring's part and its two edges fit.
inline constexpr int kMostPerModule = 250;
inline constexpr int kMostEvents = 64;  // triggers, values, MIDI, requests, after-loads
inline constexpr int kMostCompiles = 4;
inline constexpr int kMostRenders = 8;
inline constexpr int kMostReloads = 2;
inline constexpr int kMostThreadEvents = 16;  // each side of one kThread
inline constexpr int kMostWait = 50;          // ms over the whole input
inline constexpr int kMostSent = 40000;       // kSend's messages over the whole input
inline constexpr int kMostBlocks = 2000;      // the audio thread's blocks over the whole input
inline constexpr int kMostEdits = 64;         // the editor's recorded steps and undos
inline constexpr int kMostLoads = 1;          // kLoad: a fresh engine takes milliseconds
inline constexpr int kMostCloses = 1;         // kClose
inline constexpr int kMostChurn = 2000;       // kChurn's rounds over the whole input
inline constexpr int kMostText = 255;
inline constexpr int kMostWindowTurns = 16;   // kWindow
inline constexpr int kMostCopies = 4;         // kWindow's copies, each at most the components still afforded

// The senders of kSenders, as bits of its which.
enum SenderBits : std::uint8_t { kSendNoteEvent = 1, kSendMidiIn = 2, kSendMidiOut = 4, kSendTimer = 8 };

// The panel actions of kPanel.
enum PanelAction : std::uint8_t { kPanelDraw, kPanelPress, kPanelQuery, kPanelArea, kPanelWalk, kPanelViewArea };
inline constexpr int kPanelActions = 6;

// The source's outputs.
enum SourceOutput : std::uint8_t { kSourceFloat, kSourceInt, kSourceString, kSourceBoolean, kSourceTrigger, kSourceMidi };
inline constexpr int kSourceOutputs = 6;

// Writes a recipe and counts the components it makes, in the target's
// order (a ring spread over modules makes, per module: the module, its
// edge in, its part of the ring, its edge out), so that a step can name
// them. Only for recipes whose types are all creatable.
class RecipeWriter {
 public:
  std::vector<std::uint8_t> bytes;
  int made = 0;  // components in the design

  int Add(int module, int type) {
    Op(kAdd).Byte(module).Word(type);
    return made++;
  }
  void Link(int from, int output, int to, int input) { Op(kLink).Word(from).Byte(output).Word(to).Byte(input); }
  // Answers the index of the ring's (the chain's) first member.
  int Ring(int module, int type, int count, int output, int input, int perModule = 0, int edgeIn = 0,
           int edgeOut = 0, const std::string& text = {}) {
    return Members(kRing, module, type, count, output, input, perModule, edgeIn, edgeOut, text);
  }
  int Chain(int module, int type, int count, int output, int input, int perModule = 0, int edgeIn = 0,
            int edgeOut = 0, const std::string& text = {}) {
    return Members(kChain, module, type, count, output, input, perModule, edgeIn, edgeOut, text);
  }
  // Answers the index of the output; the input follows it.
  int Wireless(int outModule, int inModule, int label) {
    Op(kWireless).Byte(outModule).Byte(inModule).Byte(label);
    made += 2;
    return made - 2;
  }
  int Source(int module) {
    Op(kSource).Byte(module);
    return made++;
  }
  void Value(int source, int output, std::uint32_t value, const std::string& text = {}) {
    Op(kValue).Word(source).Byte(output).Long(value).Text(text);
  }
  void FloatValue(int source, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Value(source, kSourceFloat, bits);
  }
  void Trigger(int component, int input) { Op(kTrigger).Word(component).Byte(input); }
  void Midi(int component, int input, int status, int data1, int data2) {
    Op(kMidi).Word(component).Byte(input).Byte(status).Byte(data1).Byte(data2);
  }
  void Request(int component, int connector) { Op(kRequest).Word(component).Byte(connector); }
  void SetText(int component, const std::string& text) { Op(kText).Word(component).Text(text); }
  void Channel(int component, int output, int channel) { Op(kChannel).Word(component).Byte(output).Byte(channel); }
  void Compile(int frames) { Op(kCompile).Byte(frames); }
  // inside: the components it takes out (itself and, for a module, what
  // lies inside it); the writer does not know children.
  void Delete(int component, int inside = 1) {
    Op(kDelete).Word(component);
    made -= inside;
  }
  void Unlink(int component, int input, int which) { Op(kUnlink).Word(component).Byte(input).Byte(which); }
  void AfterLoad() { Op(kAfterLoad); }
  void Relink() { Op(kRelink); }
  void Render(int frames) { Op(kRender).Byte(frames); }
  void Panel(int component, PanelAction action, int x = 1, int y = 1) {
    Op(kPanel).Word(component).Byte(action).Byte(x).Byte(y);
  }
  void Presets(int module) { Op(kPresets).Byte(module); }
  int MidiIn(int module) {
    Op(kMidiIn).Byte(module);
    return made++;
  }
  void RouteMidi(int status, int data1, int data2) { Op(kRouteMidi).Byte(status).Byte(data1).Byte(data2); }
  void Thread(int component, int input, int count, int status, int data1, int data2) {
    Op(kThread).Word(component).Byte(input).Byte(count).Byte(status).Byte(data1).Byte(data2);
  }
  // The copy takes the original's places: the count stays.
  void Reload(int module) { Op(kReload).Byte(module); }
  void Wait(int ms) { Op(kWait).Byte(ms); }
  void Send(int count, int status, int data1, int data2) {
    Op(kSend).Word(count).Byte(status).Byte(data1).Byte(data2);
  }
  void Stop() { Op(kStop); }
  void Audio(int frames) { Op(kAudio).Byte(frames); }
  // Only for a record that the component reads back.
  int Stored(int module, int type, int offset, const std::string& text) {
    Op(kStored).Byte(module).Word(type).Byte(offset).Text(text);
    return made++;
  }
  void Typed(int component, const std::string& text) {
    Op(kTyped).Word(component).Text(text);
    m_recorded.push_back(0);
  }
  // inside as Delete's; its undo puts them back last.
  void EditDelete(int component, int inside = 1) {
    Op(kEditDelete).Word(component);
    made -= inside;
    m_recorded.push_back(inside);
  }
  void Move(int component, int dx, int dy) {
    Op(kMove).Word(component).Byte(dx & 0xFF).Byte(dy & 0xFF);
    m_recorded.push_back(0);
  }
  void Undo() {
    Op(kUndo);
    if (m_recorded.empty()) return;
    made += m_recorded.back();
    m_recorded.pop_back();
  }
  // The loaded copy's components take the original's places: the count
  // stays; the editor's history starts again.
  void Load() {
    Op(kLoad);
    m_recorded.clear();
  }
  void Close() {
    Op(kClose);
    made = 0;
    m_recorded.clear();
  }
  void Churn(int from, int output, int type, int input, int count) {
    Op(kChurn).Word(from).Byte(output).Word(type).Byte(input).Word(count);
  }
  // Answers the index of the outermost module; the modules inside it
  // follow, then the innermost module's tally, then (as chosen) the Note
  // Event, its Midi Mono and its duration's source, the MIDI In, the MIDI
  // Out, the Timer and its duration's source.
  int Senders(int module, int depth, int which) {
    Op(kSenders).Byte(module).Byte(depth).Byte(which);
    const int first = made;
    const int bits = (which & 0x0F) != 0 ? which & 0x0F : 0x0F;
    made += depth % 3 + 1 + 1;
    if (bits & kSendNoteEvent) made += 3;
    if (bits & kSendMidiIn) made += 1;
    if (bits & kSendMidiOut) made += 1;
    if (bits & kSendTimer) made += 2;
    return first;
  }
  // inside as Delete's; its undo puts them back last.
  void Cut(int component, int inside = 1) {
    Op(kCut).Word(component);
    made -= inside;
    m_recorded.push_back(inside);
  }
  // With a copy (what's bit 2 or none set), inside counts the copied
  // module's components (itself included): the copy comes last.
  void Window(int module, int what, int ms, int copied = 0) {
    Op(kWindow).Byte(module).Byte(what).Byte(ms);
    if (copied > 0 && ((what & 0x0F) == 0 || (what & 4) != 0)) {
      made += copied;
      m_recorded.push_back(-copied);
    }
  }

 private:
  int Members(RecipeOp op, int module, int type, int count, int output, int input, int perModule, int edgeIn,
              int edgeOut, const std::string& text) {
    Op(op).Byte(module).Word(type).Word(count).Byte(perModule).Byte(output).Byte(input).Word(edgeIn);
    Word(edgeOut).Text(text);
    const int first = perModule > 0 && count > perModule ? made + 2 : made;
    made += count;
    if (perModule > 0 && count > perModule) made += 3 * ((count + perModule - 1) / perModule);
    return first;
  }
  RecipeWriter& Op(RecipeOp op) { return Byte(op); }
  RecipeWriter& Byte(int v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  RecipeWriter& Word(int v) { return Byte(v & 0xFF).Byte(v >> 8); }
  RecipeWriter& Long(std::uint32_t v) { return Word(static_cast<int>(v & 0xFFFF)).Word(static_cast<int>(v >> 16)); }
  RecipeWriter& Text(const std::string& text) {
    Byte(static_cast<int>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }

  // The editor's recorded steps not undone, oldest first: the components
  // each put back when undone.
  std::vector<int> m_recorded;
};

}  // namespace kn::fuzz
