// Reads the platform's input for the UI: touches (the mouse acts as touch 0), typed text, the
// editing keys and the steering axes.
#include "engine/input/input.h"
#include "engine/ui/font.h"

namespace eng::ui {

void ReadPlatformInput(UIInputFrame& f) {
  Input* in = input::Current();
  if (!in) return;
  for (const Touch& t : in->touches()) {
    UIInputFrame::Pointer p;
    p.id = t.fingerId;
    p.windowPos = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
    f.pointers.push_back(p);
  }
  if (!in->mouseActsAsTouch && in->touches().empty()) {
    UIInputFrame::Pointer p;
    p.id = 0;
    p.windowPos = in->mousePosition();
    p.down = in->GetMouseButtonDown(0);
    p.up = in->GetMouseButtonUp(0);
    p.held = in->GetMouseButton(0);
    if (p.down || p.up || p.held) f.pointers.push_back(p);
  }
  f.text = in->inputString();
  f.backspace = in->GetKeyDown(Key::Backspace);
  f.del = in->GetKeyDown(Key::Delete);
  f.left = in->GetKeyDown(Key::LeftArrow);
  f.right = in->GetKeyDown(Key::RightArrow);
  f.submit = in->GetKeyDown(Key::Return);
  f.axisH = in->GetAxisRaw("Horizontal");
  f.axisV = in->GetAxisRaw("Vertical");
}

}  // namespace eng::ui
