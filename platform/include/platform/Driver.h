// Drives a running application or scene the way a user would, under simulated
// time: taps, swipes, keys, background and foreground, waiting, finding nodes,
// reading texts, screenshots and dumps. The script runner and the tests use it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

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
    void keyBack();
    void background();
    void foreground();

    // In the running scene; visible ones only when visibleOnly.
    Node* find(const std::string& name, bool visibleOnly = false) const;
    std::vector<Node*> findAllByType(const std::string& typeName, bool visibleOnly = false) const;
    // The texts of visible labels and rich texts, in drawing order.
    std::vector<std::string> visibleTexts() const;
    bool isTextVisible(const std::string& text) const;
    bool screenshot(const std::string& pngPath);
    // The visible tree: one line per node with type, name, text, position,
    // size, opacity and enabled state, indented by depth.
    std::string dump() const;

private:
    ManualClock* m_clock = nullptr;
};

// Runs a script of commands (tap X Y, tap-node NAME, swipe X1 Y1 X2 Y2,
// key back, background, foreground, wait SECONDS, wait-idle, shot FILE.png,
// expect "TEXT", dump) against the driver. Lines that are empty or start with
// "#" are skipped. The whole script is parsed first; one frame is stepped
// before the first command. Returns 0 when every command succeeded (or a
// command quit the application); otherwise writes "FILE:LINE: message" to err
// and returns 1.
int runScript(Driver& driver, const std::string& scriptPath, std::ostream& out, std::ostream& err);
// The same for a script given as text (tests).
int runScriptText(Driver& driver, const std::string& text, const std::string& name, std::ostream& out,
                  std::ostream& err);

}  // namespace pf
