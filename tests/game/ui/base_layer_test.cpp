// BaseLayer: black full-window layer with the letterbox bars above all content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/renderer.h"
#include "engine/sprite.h"
#include "game/support/ScreenFixture.h"
#include "ui/BaseLayer.h"

namespace {

// Builds a BaseLayer and checks its colour, size and two bar sprites, first on the objects and
// then in pixels rendered without a window. The bar pictures are looked up on the current search
// path, so the inherited fixture's pictures are used until a test replaces that path. To be drawn,
// the layer has to hang under owner_, which is already in the running scene, before renderFrame is
// called.
class BaseLayerTest : public ScreenFixture {};

TEST_F(BaseLayerTest, BlackWindowLayerWithBarsOnTheWindowEdges) {
  BaseLayer* layer = BaseLayer::create();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getColor(), engine::Color3B(0, 0, 0));
  EXPECT_EQ(layer->getOpacity(), 255);
  EXPECT_EQ(layer->getContentSize(), engine::Size(640, 1136));
  EXPECT_EQ(layer->getOffsetY(), 50);

  // A fatal check, because the next two lines index both children. The bars share one z order, so
  // the top bar has to be added first.
  ASSERT_EQ(layer->getChildrenCount(), 2u);
  auto* top = dynamic_cast<engine::Sprite*>(layer->getChildren()[0].get());
  auto* bottom = dynamic_cast<engine::Sprite*>(layer->getChildren()[1].get());
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(top->getTexture()->getName(), "bg_blank_top-hd.png");
  EXPECT_EQ(bottom->getTexture()->getName(), "bg_blank_bottom-hd.png");
  EXPECT_EQ(top->getZOrder(), 1000);
  EXPECT_EQ(bottom->getZOrder(), 1000);
  // The fixture bars are 88 high: top edge on 1136, bottom edge on 0, centred in x.
  EXPECT_EQ(top->getPosition(), engine::Vec2(320, 1136 - 44));
  EXPECT_EQ(bottom->getPosition(), engine::Vec2(320, 44));
  EXPECT_EQ(top->getBoundingBox().getMaxY(), 1136);
  EXPECT_EQ(bottom->getBoundingBox().getMinY(), 0);
}

TEST_F(BaseLayerTest, BarsStayAboveOrdinaryContent) {
  BaseLayer* layer = BaseLayer::create();
  auto* content = engine::Node::create();
  // 999 is the highest whole z order below the bars' 1000. The node is added last yet has to sort
  // to the front of the child list.
  layer->addChild(content, 999);
  EXPECT_EQ(layer->getChildren().back()->getZOrder(), 1000);
  EXPECT_EQ(layer->getChildren().front().get(), content);
}

TEST_F(BaseLayerTest, MissingBarsAreLeftOutButTheLayerIsMade) {
  // This replaces the whole path; the folder holds just the sound files written by the fixture, so
  // neither bar is found.
  engine::FileUtils::instance().setSearchPaths({env_.path("assets")});
  BaseLayer* layer = BaseLayer::create();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_EQ(layer->getOpacity(), 255);
}

TEST_F(BaseLayerTest, RenderedBarsCoverContentAtTheEdges) {
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  BaseLayer* layer = BaseLayer::create();
  // White fills the window below the bars, so a pixel of another colour near an edge comes from a
  // bar.
  layer->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), 10);
  owner_->addChild(layer);
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("base_layer.png")));
  // Pixels from the top left; the fixture bars are 88 high with a 6-unit white frame.
  EXPECT_EQ(renderer->pixelAt(320, 40), engine::Color4B(40, 40, 90, 255));
  EXPECT_EQ(renderer->pixelAt(320, 1136 - 40), engine::Color4B(40, 90, 40, 255));
  EXPECT_EQ(renderer->pixelAt(320, 568), engine::Color4B(255, 255, 255, 255));
  EXPECT_EQ(renderer->pixelAt(320, 100), engine::Color4B(255, 255, 255, 255)) << "bars end at 88";
}

TEST_F(BaseLayerTest, TheGameBarsCoverTheWindowEdges) {
  const std::string assets = TOLPI_ASSETS_DIR;
  if (!std::filesystem::exists(assets + "/bg_blank_top-hd.png"))
    GTEST_SKIP() << "bars not generated in " << assets;
  engine::FileUtils::instance().setSearchPaths({assets});
  auto renderer = engine::Renderer::createHeadless(640, 1136);
  ASSERT_NE(renderer, nullptr);
  BaseLayer* layer = BaseLayer::create();
  ASSERT_EQ(layer->getChildrenCount(), 2u);
  layer->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)), 10);
  owner_->addChild(layer);
  renderer->renderFrame();
  EXPECT_TRUE(renderer->savePNG(shotPath("base_layer_assets.png")));
  const engine::Color4B white(255, 255, 255, 255);
  // The real bars' colours are not fixed here, so the check is that the outermost rows are not
  // white.
  EXPECT_NE(renderer->pixelAt(320, 2), white);
  EXPECT_NE(renderer->pixelAt(320, 1133), white);
  EXPECT_EQ(renderer->pixelAt(320, 568), white);
}

}  // namespace
