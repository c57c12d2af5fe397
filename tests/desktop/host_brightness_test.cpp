// Brightness: the backlight device of a fake sysfs tree, the key toggle without one, the script.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace hosttest {
namespace {

class HostBrightnessTest : public HostTest {
 protected:
  std::string backlight() const { return root_ + "/sys/class/backlight"; }
  // Builds one device folder in the fake tree. An empty value or maximum leaves that file out,
  // which is how an incomplete device is made.
  void device(const std::string& name, const std::string& type, const std::string& value,
              const std::string& max) {
    const std::string base = backlight() + "/" + name + "/";
    writeAll(base + "type", type + "\n");
    if (!value.empty()) writeAll(base + "brightness", value + "\n");
    if (!max.empty()) writeAll(base + "max_brightness", max + "\n");
  }
  // Gives the newest answer, since posted_ grows over a test; the placeholder makes a missing
  // answer readable in a failure.
  std::string lastBrightness() const {
    return posted_.empty() ? "(none)" : posted_.back().values.at("brightness");
  }
};

// The result is value * 255 / max, rounded to nearest and capped at 255: 50 of 100 is 127.5 and
// gives 128, 12 of 100 is 30.6 and gives 31, 1 of 7 is 36.4 and gives 36, and 150 of 100 stops at
// 255.
TEST_F(HostBrightnessTest, DeviceValuesAreScaledTo255) {
  struct Case {
    const char* value;
    const char* max;
    int expected;
  };
  for (const Case& c :
       {Case{"0", "100", 0}, Case{"100", "100", 255}, Case{"50", "100", 128}, Case{"12", "100", 31},
        Case{"96000", "96000", 255}, Case{"1", "7", 36}, Case{"150", "100", 255}}) {
    SCOPED_TRACE(std::string(c.value) + "/" + c.max);
    std::filesystem::remove_all(backlight());
    device("intel_backlight", "raw", c.value, c.max);
    EXPECT_EQ(desktop::readBacklight(backlight()), c.expected);
  }
}

TEST_F(HostBrightnessTest, FirmwareDevicesArePreferredAndBrokenOnesSkipped) {
  device("a_raw", "raw", "0", "100");
  device("b_firmware", "firmware", "10", "10");
  // The raw device comes first by name and would give 0, so 255 shows that the type outranks the
  // name.
  EXPECT_EQ(desktop::readBacklight(backlight()), 255);

  std::filesystem::remove_all(backlight());
  device("a_broken", "firmware", "5", "");  // no max_brightness
  device("b_zero", "firmware", "5", "0");   // a maximum of 0 cannot be scaled
  device("c_garbage", "platform", "bright", "100");
  device("d_good", "raw", "25", "100");
  // Three unusable devices are passed over, though two of them are of the preferred type; 25 of
  // 100 is 63.75, which gives 64.
  EXPECT_EQ(desktop::readBacklight(backlight()), 64);

  std::filesystem::remove_all(backlight());
  EXPECT_EQ(desktop::readBacklight(backlight()), std::nullopt);
  EXPECT_EQ(desktop::readBacklight(""), std::nullopt);
}

TEST_F(HostBrightnessTest, WindowedRequestsAreAnsweredFromTheDeviceOnTheNextUpdate) {
  device("acpi_video0", "firmware", "3", "15");
  auto c = config();
  c.headless = false;
  desktop::DesktopHost host(c);
  host.getBrightness();
  EXPECT_TRUE(posted_.empty());
  host.update();
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].name, "NotifBrightness");
  // 3 of 15 is a fifth of the scale, and a fifth of 255 is 51.
  EXPECT_EQ(lastBrightness(), "51");

  // The device is read anew for each request: the player dimmed the screen.
  writeAll(backlight() + "/acpi_video0/brightness", "0\n");
  host.getBrightness();
  host.update();
  EXPECT_EQ(lastBrightness(), "0");
  // The toggle still flips its own state and reports it, but the next request is answered from the
  // device.
  EXPECT_EQ(host.toggleBrightness(), desktop::DesktopHost::kDark);
  host.getBrightness();
  host.update();
  EXPECT_EQ(lastBrightness(), "0") << "the toggle does not override a real device";
}

TEST_F(HostBrightnessTest, WithoutADeviceTheToggleDecides) {
  auto c = config();
  c.headless = false;
  desktop::DesktopHost host(c);
  // Each pair says whether to toggle first and what to expect. The state starts bright at 200 and
  // holds between requests, so the third row, without a toggle, repeats 10.
  const std::pair<bool, const char*> steps[] = {{false, "200"}, {true, "10"}, {false, "10"}, {true, "200"}};
  for (const auto& [toggle, expected] : steps) {
    if (toggle) host.toggleBrightness();
    host.getBrightness();
    host.update();
    EXPECT_EQ(lastBrightness(), expected);
  }
  EXPECT_EQ(posted_.size(), 4u);
}

TEST_F(HostBrightnessTest, HeadlessIgnoresTheDeviceAndTakesTheScriptedValue) {
  device("acpi_video0", "firmware", "0", "100");
  std::optional<int> scripted;
  auto c = config();
  // Asked again for each request, so changing the local variable is enough to change the next
  // answer.
  c.brightness = [&] { return scripted; };
  desktop::DesktopHost host(c);
  host.getBrightness();
  host.update();
  // The fake device stands at 0, so 200 can only be the host's default.
  EXPECT_EQ(lastBrightness(), "200") << "a headless run does not read the machine's backlight";
  scripted = 10;
  host.getBrightness();
  host.update();
  EXPECT_EQ(lastBrightness(), "10");
  scripted = 900;
  host.getBrightness();
  host.update();
  EXPECT_EQ(lastBrightness(), "255") << "clamped to the host's scale";
}

}  // namespace
}  // namespace hosttest
