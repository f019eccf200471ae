// Every room seen across its whole width, as a child pans it at the first visit: pictures of each
// view are written to the build folder's panorama/ for people to look at. Every thing to drag is in
// plain sight: nothing drawn in front hides most of it, and wherever the camera comes to rest (the
// first view and either wall) no on-screen control lies over it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/sdl/sdl_app.h"
#include "platform/ui.h"
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "economy/rewarded_video_script.h"
#include "play/interactable.h"
#include "play/placing_object_data.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

const char* kRooms[] = {"2. Admin Office Scene", "3. Study Room Scene", "4. Bedroom Scene", "5. Playing Lounge Scene",
                        "6. Washroom Scene",     "7. Mess Canteen Scene", "8. Entrance Scene"};

// Less than this share of a thing showing counts as hidden.
constexpr float kMostlyInSight = 0.7f;

template <class T>
T* InParents(GameObject* o) {
  for (; o; o = o->parent())
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::vector<SpriteRenderer*> Drawn(GameObject* o) {
  std::vector<SpriteRenderer*> out;
  for (auto* sr : o->GetComponentsInChildren<SpriteRenderer>(false))
    if (sr->enabled() && sr->sprite) out.push_back(sr);
  return out;
}

// A picture on the screen from the sprites under o that belong to it, not to what it holds.
bool ScreenRect(GameObject* o, Rect* out) {
  bool any = false;
  Bounds all{};
  Interactable* owner = InParents<Interactable>(o);
  for (auto* sr : o->GetComponentsInChildren<SpriteRenderer>(false)) {
    if (!sr->enabled() || !sr->sprite || InParents<Interactable>(sr->gameObject()) != owner) continue;
    if (any) all.Encapsulate(sr->bounds());
    else all = sr->bounds();
    any = true;
  }
  if (!any) return false;
  Vec3 lo = Camera::main()->WorldToScreenPoint(all.min()), hi = Camera::main()->WorldToScreenPoint(all.max());
  *out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

// A thing still locked is drawn faded under its lock, and one inside a basket or a box shows only
// its top over the rim: both are hidden in part on purpose.
bool MeantToShowWhole(Interactable* it) {
  auto* box = it->gameObject()->GetComponent<Collider2D>();
  if (box && !box->enabled()) return false;
  GameObject* parent = it->gameObject()->parent();
  auto* area = parent ? parent->GetComponent<PlacingObjectData>() : nullptr;
  return !(area && area->arrayOfPoints.empty());
}

class RoomPanorama : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    shipped::PrepareGame();
    data_ = shipped::FreshDataFolder();
    AppOptions o;
    o.headless = true;
    o.sound = false;
    o.stopSignals = false;
    app_ = std::make_unique<SdlApp>(o);
    ASSERT_TRUE(app_->ok());
    ASSERT_TRUE(shipped::OpenRoom(engine, GetParam()));
    engine.RunSeconds(1.5f);  // the fade-in is over
  }
  void TearDown() override {
    app_.reset();
    SetLogEcho(true);
    fs::remove_all(data_);
  }

  // The views a child pans through: from the left wall to the right one, a little over half a
  // screen apart, so that everything is seen whole at least once.
  std::vector<float> Views() const {
    auto* cam = CameraController::instance.get();
    std::vector<float> xs;
    if (!cam) return xs;
    float lo = cam->minimum_CameraX, hi = cam->maximum_CameraX;
    int n = std::max(2, static_cast<int>(std::ceil((hi - lo) / 6.0f)) + 1);
    for (int i = 0; i < n; ++i) xs.push_back(lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1));
    return xs;
  }
  void LookAt(float x) {
    Camera::main()->gameObject()->SetPosition({x, Camera::main()->gameObject()->position().y, -10});
    engine.Frame(1.0f / 60);
  }
  std::vector<uint8_t> Picture() {
    app_->renderer().Draw(engine.scene());
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    app_->renderer().ReadFrame(&w, &h, &px);
    width_ = w;
    height_ = h;
    return px;
  }
  // Pixels inside r (lower-left origin) that differ between two pictures.
  int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Rect& r) const {
    int n = 0;
    int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(width_, static_cast<int>(r.x + r.w) + 1);
    int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(height_, static_cast<int>(r.y + r.h) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        size_t i = (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
      }
    return n;
  }
  // How much of the thing shows in the view, against how much would show drawn over the room.
  float ShareInSight(GameObject* o, const std::vector<uint8_t>& view, const Rect& r) {
    auto sprites = Drawn(o);
    for (auto* sr : sprites) sr->SetEnabled(false);
    auto without = Picture();
    for (auto* sr : sprites) sr->SetEnabled(true);
    std::vector<std::pair<std::string, int>> kept;
    for (auto* sr : sprites) {
      kept.push_back({sr->sortingLayerName, sr->sortingOrder});
      sr->sortingLayerName = SortingLayers::Names().back();
      sr->sortingOrder += 30000;
    }
    auto alone = Picture();
    for (size_t i = 0; i < sprites.size(); ++i) {
      sprites[i]->sortingLayerName = kept[i].first;
      sprites[i]->sortingOrder = kept[i].second;
    }
    int whole = Changed(alone, without, r);
    return whole > 0 ? static_cast<float>(Changed(view, without, r)) / static_cast<float>(whole) : 1.0f;
  }
  // The controls that stay put. The video button drifts about the screen by design and covers a
  // thing only while it passes over it, so it is not one of them.
  std::vector<std::pair<std::string, Rect>> Controls() {
    std::set<const GameObject*> drifting;
    for (RewardedVideoScript* v : engine.scene().FindAll<RewardedVideoScript>())
      if (v->videoAdButton) drifting.insert(v->videoAdButton.get());
    std::vector<std::pair<std::string, Rect>> out;
    for (Button* b : engine.scene().FindAll<Button>()) {
      if (drifting.count(b->gameObject())) continue;
      Canvas* c = InParents<Canvas>(b->gameObject());
      if (c && c->renderMode == Canvas::Mode::Overlay)
        out.push_back({b->gameObject()->Path(), RectTransform::ScreenRectOf(b->gameObject())});
    }
    return out;
  }
  std::string Shot(int view, const std::string& what = "") const {
    std::string n;
    for (char c : std::string(GetParam())) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    fs::create_directories(fs::path(SP_BINARY_DIR) / "panorama");
    return (fs::path(SP_BINARY_DIR) / "panorama" / (n + what + "_" + std::to_string(view) + ".png")).string();
  }

  Engine engine;
  std::unique_ptr<SdlApp> app_;

 private:
  fs::path data_;
  int width_ = 0, height_ = 0;
};

}  // namespace

TEST_P(RoomPanorama, EveryThingToDragIsInPlainSightInEveryView) {
  std::vector<Interactable*> things;
  for (auto* it : engine.scene().FindAll<Interactable>())
    if (it->isAllowToDrag && it->gameObject()->tag != "Character" && it->gameObject()->activeInHierarchy())
      things.push_back(it);
  ASSERT_FALSE(things.empty());
  auto* cam = CameraController::instance.get();
  ASSERT_NE(cam, nullptr);
  // Where the camera rests: where the room opens and at either wall, where a fling ends.
  const float start = Camera::main()->gameObject()->position().x;
  const std::vector<float> resting{start, cam->minimum_CameraX, cam->maximum_CameraX};
  auto views = Views();
  ASSERT_GE(views.size(), 2u);
  views.insert(views.begin(), start);
  const Rect screen{0, 0, 1920, 1080};
  std::set<Interactable*> judged;
  for (size_t v = 0; v < views.size(); ++v) {
    LookAt(views[v]);
    auto view = Picture();
    EXPECT_TRUE(app_->renderer().SavePng(Shot(static_cast<int>(v))));
    const bool rests = std::find(resting.begin(), resting.end(), views[v]) != resting.end();
    auto controls = Controls();
    for (Interactable* it : things) {
      Rect r;
      if (!ScreenRect(it->gameObject(), &r) || !Overlap(r, screen)) continue;
      const std::string at = it->gameObject()->Path() + " at camera x " + std::to_string(views[v]);
      if (rests) {
        for (auto& [control, c] : controls)
          EXPECT_FALSE(Overlap(r, c)) << at << " lies under " << control << " (x " << r.x << ".." << r.x + r.w
                                      << " y " << r.y << ".." << r.y + r.h << " against x " << c.x << ".." << c.x + c.w
                                      << " y " << c.y << ".." << c.y + c.h << ")";
      }
      // What is in front of a thing is the same in every view: it is judged once, seen whole.
      if (judged.count(it) || !MeantToShowWhole(it) || r.x < 0 || r.y < 0 || r.x + r.w > screen.w || r.y + r.h > screen.h) continue;
      judged.insert(it);
      EXPECT_GE(ShareInSight(it->gameObject(), view, r), kMostlyInSight) << at << " is mostly hidden";
    }
  }
}

// Pupils put on every free seat and bed are drawn there with their faces in sight: not behind the
// seat they sit on, nor under what stands on it.
TEST_P(RoomPanorama, PupilsOnTheSeatsShowTheirFaces) {
  auto* bar = CharacterBarController::instance.get();
  ASSERT_NE(bar, nullptr);
  bar->PanelButtonFunction();
  engine.RunSeconds(1.2f);
  auto pupils = engine.scene().FindAll<CharacterManager>(true);
  std::vector<GameObject*> seated;
  for (auto* area : engine.scene().FindAll<PlacingObjectData>(true)) {
    if (area->clipToPlay.empty()) continue;
    for (auto& p : area->arrayOfPoints) {
      if (!p || p->childCount() > 0 || seated.size() == pupils.size()) continue;
      GameObject* pupil = pupils[seated.size()]->gameObject();
      LookAt(p->position().x);
      ASSERT_TRUE(shipped::CarryByTheTummy(engine, pupil, shipped::AimAt(p.get()))) << p->Path();
      ASSERT_EQ(pupil->parent(), p.get()) << p->Path();
      seated.push_back(pupil);
    }
  }
  ASSERT_FALSE(seated.empty());
  bar->PanelButtonFunction();
  engine.RunSeconds(1.2f);
  const Rect screen{0, 0, 1920, 1080};
  std::set<GameObject*> judged;
  auto views = Views();
  for (size_t v = 0; v < views.size(); ++v) {
    LookAt(views[v]);
    auto view = Picture();
    EXPECT_TRUE(app_->renderer().SavePng(Shot(static_cast<int>(v), "_pupils")));
    for (GameObject* pupil : seated) {
      GameObject* head = pupil->Find("Body/Head");
      Rect r;
      if (judged.count(pupil) || !ScreenRect(head, &r) || r.x < 0 || r.y < 0 || r.x + r.w > screen.w ||
          r.y + r.h > screen.h)
        continue;
      judged.insert(pupil);
      EXPECT_GE(ShareInSight(head, view, r), kMostlyInSight) << pupil->name << " on " << pupil->parent()->Path();
      // Sitting in a bath, the legs are under the water, behind the bath's front wall.
      GameObject* host = pupil->parent()->parent()->parent();
      Rect legs;
      if (host && host->Find("Front") && ScreenRect(pupil->Find("Body/Lower"), &legs)) {
        EXPECT_LT(ShareInSight(pupil->Find("Body/Lower"), view, legs), 1 - kMostlyInSight) << pupil->name << "'s legs show";
      }
    }
  }
  EXPECT_EQ(judged.size(), seated.size()) << "a seated pupil was never seen whole";
}

INSTANTIATE_TEST_SUITE_P(SevenRooms, RoomPanorama, ::testing::ValuesIn(kRooms),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string n;
                           for (char c : std::string(info.param)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });
