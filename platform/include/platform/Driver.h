// Drives a running application or scene the way a user would, under simulated
// time: taps, swipes, keys, background and foreground, waiting, finding nodes,
// reading texts, screenshots and dumps. The script runner and the tests use it.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Node.h"

namespace pf {

class ManualClock;

class Driver {
public:
    // Uses the installed ManualClock (installs one when the clock is another).
    Driver();

    // One frame of simulated time (the director's frame interval by default).
    void step(double seconds = -1);
    // Frames until the simulated time has passed.
    void advance(double seconds);
    // Steps one frame, then more (sleeping a little real time between them,
    // so workers can run) until no worker is busy, the main-thread queue is empty, no finite
    // action runs and no transition is under way. False on time-out
    // (real seconds).
    bool waitIdle(double timeoutSeconds = 10.0);

    // Frame pixels, origin top left (as on the screen).
    void tap(float frameX, float frameY);
    // Design points, origin bottom left.
    void tapDesign(Vec2 point);
    // Taps the centre of the first visible node of that name; false when none.
    bool tapNode(const std::string& name);
    // Press, moves over `seconds`, release; frame pixels.
    void swipe(float x1, float y1, float x2, float y2, double seconds = 0.25);
    void swipeDesign(Vec2 from, Vec2 to, double seconds = 0.25);
    // A touch in steps (frame pixels): each dispatches one phase and steps a frame.
    void touchDown(float frameX, float frameY);
    void touchMove(float frameX, float frameY);
    void touchUp(float frameX, float frameY);
    void keyBack();
    // A secondary (right-button) click at a design point, as the window
    // delivers it, then a frame.
    void secondaryClickDesign(Vec2 point);
    // A wheel turn at a design point, as the window delivers it (the list
    // view under the point, else the keyboard listeners), then a frame.
    void wheelDesign(Vec2 point, float notches);
    // Press and release of the key, then a frame.
    void key(KeyCode code);
    // Typed text (UTF-8) to the keyboard listeners, then a frame.
    void typeText(const std::string& text);

    // Taps that refuse to tap nothing: nothing on success, otherwise why
    // the tap could not reach the node (none, hidden, off screen, clipped out
    // of its list, covered by a swallowing layer). tapText takes the n-th
    // (from 1, in drawing order) shown node with that text.
    std::optional<std::string> tapNodeChecked(const std::string& name);
    std::optional<std::string> tapText(const std::string& text, int n = 1);
    // How many shown nodes have the text (as isTextVisible counts a match).
    size_t countText(const std::string& text) const;
    // Scrolls the list view holding a node with the text until that node is
    // fully visible; a message when no list holds it.
    std::optional<std::string> scrollTo(const std::string& text);
    void background();
    void foreground();
    // The window resized to a frame of that many pixels (as a user drags its
    // edge), then a frame: the screens see the new frame as they would in a
    // window. False without a view.
    bool resize(float frameWidth, float frameHeight);

    // In the running scene; visible ones only when visibleOnly.
    Node* find(const std::string& name, bool visibleOnly = false) const;
    std::vector<Node*> findAllByType(const std::string& typeName, bool visibleOnly = false) const;
    // The texts of visible labels and rich texts, in drawing order.
    std::vector<std::string> visibleTexts() const;
    bool isTextVisible(const std::string& text) const;
    bool screenshot(const std::string& pngPath);
    // The visible tree: one line per node with type, name, text, position,
    // size, opacity and state (widgets enabled or disabled, check boxes
    // selected, label text colours, rich text runs with colour and
    // strike-through), indented by depth.
    std::string dump() const;

private:
    ManualClock* m_clock = nullptr;
};

// Runs a script of commands against the driver (docs/scripting.md describes
// each one; scriptCommandNames() lists them). Lines that are empty or start
// with "#" are skipped. The whole script is parsed first; one frame is stepped
// before the first command. Returns 0 when every command succeeded (or a
// command quit the application); otherwise writes "FILE:LINE: message" to err
// and returns 1.
int runScript(Driver& driver, const std::string& scriptPath, std::ostream& out, std::ostream& err);
// The same for a script given as text (tests).
int runScriptText(Driver& driver, const std::string& text, const std::string& name, std::ostream& out,
                  std::ostream& err);
// Every command word the script parser knows, in the order of its table.
std::vector<std::string> scriptCommandNames();
// Parses a script without running it: true when every line is a well-formed
// command, otherwise the first error goes to err as "NAME:LINE: message".
bool checkScriptText(const std::string& text, const std::string& name, std::ostream& err);

}  // namespace pf
