// A headless engine with the UI installed, a 720x1280 window (one canvas unit per pixel) and
// helpers that press at canvas points.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/harness.h"
#include "engine/render/screen.h"
#include "engine/ui/ui.h"

namespace uitest {

class UIFixture : public ::testing::Test {
 protected:
  UIFixture() {
    ui = eng::ui::InstallUI(h.engine());
    eng::Screen::SetSize(720, 1280);
    ui->SetScreenSize(720, 1280);
  }
  // A canvas plus objects built by fn, laid out.
  void Build(const std::function<void()>& fn) {
    h.Build(fn);
    ui->Layout();
  }
  void Tap(eng::Vec2 p, int id = 0) {
    ui->InjectPointerDown(p, id);
    h.Step();
    ui->InjectPointerUp(p, id);
    h.Step();
  }
  eng::ui::Button* AddButton(eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                             eng::Vec2 size, int* clicks) {
    eng::GameObject* go = eng::ui::CreateUIObject(name, parent, eng::Vec2(0.5f), pos, size);
    go->AddComponent<eng::ui::Image>();
    auto* b = go->AddComponent<eng::ui::Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }

  eng::Harness h;
  eng::ui::UISystem* ui = nullptr;
};

}  // namespace uitest
