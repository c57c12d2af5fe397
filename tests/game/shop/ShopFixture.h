#pragma once
// The power-up screens in a test: the adventure fixture (fixture master files in front of the
// game's generated pictures and fonts, headless renderer and audio, the recording host) with a
// plain root scene standing for the home screen, the power-up menu pushed over it, and helpers
// to reach the lists and their rows.
#include <string>

#include "engine/director.h"
#include "engine/table_view.h"
#include "game/support/ScreenFixture.h"
#include "rules/TolpiManager.h"
#include "shop/FoodNumCell.h"
#include "shop/FoodNumLayer.h"
#include "shop/SkillBuyLayer.h"
#include "shop/SkillCell.h"
#include "shop/TrainingLayer.h"

class ShopFixture : public AdventureFixture {
 protected:
  // The move-in of 0.2 s and a frame more.
  static constexpr int kMoveInFrames = 14;

  /// A root scene, then the power-up menu pushed over it as the bottom menu does.
  TrainingLayer* openMenu() {
    run(engine::Scene::create());
    engine::Director::instance().pushScene(TrainingLayer::scene());
    step();
    return running<TrainingLayer>();
  }
  static void setMP(int mp) {
    TolpiManager::getInstance()->setMp(mp);
    TolpiManager::getInstance()->saveMp();
  }
  /// From the menu, a list of `kind` (or the food-count screen for -1) after its move-in.
  template <class T>
  T* openFromMenu(TrainingLayer* menu, int kind) {
    if (kind == SkillBuyLayer::kAdventureList) menu->goEventList();
    if (kind == SkillBuyLayer::kFoodList) menu->goFoodList();
    if (kind < 0) menu->goFoodNumList();
    step(kMoveInFrames);
    return running<T>();
  }
  template <class Row>
  static Row* row(engine::TableView* table, std::size_t idx, int tag) {
    engine::TableViewCell* cell = table->cellAtIndex(idx);
    return cell ? dynamic_cast<Row*>(cell->getChildByTag(tag)) : nullptr;
  }
  /// A tap on the row's background, away from its strip buttons.
  static void tapRow(engine::Node* row) {
    ASSERT_NE(row, nullptr);
    tap(row->convertToWorldSpace(engine::Vec2(40, 20)));
    step();
  }
  static bool shown(const engine::Node* node) {
    for (; node; node = node->getParent()) {
      if (!node->isVisible()) return false;
    }
    return true;
  }
  static std::string text(const engine::LabelTTF* label) { return label ? label->getString() : "<none>"; }
  /// The host calls whose names are in `names`, in order.
  std::vector<std::string> adCalls() {
    std::vector<std::string> out;
    for (const auto& call : env_.host().calls()) {
      if (call.name.find("Banner") != std::string::npos || call.name.find("GFIcon") != std::string::npos) {
        out.push_back(call.name);
      }
    }
    return out;
  }
};
