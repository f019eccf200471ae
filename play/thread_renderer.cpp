/*
 * Start measures the string once, and each LateUpdate then runs UpdateLine, which first places the
 * middle points and afterwards copies the points into the LineRenderer. That order matters: copied
 * first, the drawn line would lag a frame behind the ends. While isSoft is set, the middle objects
 * have their positions overwritten every frame. The drawn count is taken in Start, so points added
 * to the list later are not drawn.
 */
#include "play/thread_renderer.h"

#include <cmath>

#include "platform/fields.h"

using namespace sp;

void ThreadRenderer::Start() {
  myThreadRenderer = gameObject()->GetComponent<LineRenderer>();
  length = static_cast<int>(arrayOfThreadPoints.size());
  if (myThreadRenderer) myThreadRenderer->SetPositionCount(length);
  if (length >= 2 && arrayOfThreadPoints.front() && arrayOfThreadPoints.back()) {
    float d = Distance(arrayOfThreadPoints.front()->position().xy(), arrayOfThreadPoints.back()->position().xy());
    // Negative slack counts as none. Ends 4 apart with a slack of 0.12 give 4 * 1.12 = 4.48.
    restLength_ = d * (1 + std::max(slack, 0.0f));
  }
  UpdateLine();
}

void ThreadRenderer::HangMiddlePoints() {
  GameObject* first = arrayOfThreadPoints.front().get();
  GameObject* last = arrayOfThreadPoints.back().get();
  if (!first || !last) return;
  const Vec2 a = first->position().xy(), b = last->position().xy();
  const float d = Distance(a, b);
  // A parabola of the string's length hung between the ends sags by about sqrt(3 d (L - d) / 8);
  // the sag hangs downwards, so a string running steeply up to its end is nearly straight.
  float sag = 0;
  Vec2 down{0, -1};
  if (d > 1e-4f && restLength_ > d) {
    // With d = 4 and a length of 4.48 this is sqrt(3 * 4 * 0.48 / 8), about 0.85.
    sag = std::sqrt(3 * d * (restLength_ - d) / 8);
    Vec2 u = (b - a) * (1 / d);
    float along = down.x * u.x + down.y * u.y;
    down = down - u * along;  // the part of "down" across the string
  }
  const int n = static_cast<int>(arrayOfThreadPoints.size());
  for (int k = 1; k + 1 < n; ++k) {
    GameObject* p = arrayOfThreadPoints[static_cast<size_t>(k)].get();
    if (!p) continue;
    float t = static_cast<float>(k) / static_cast<float>(n - 1);
    // 4t(1 - t) is 0 at both ends and 1 at t = 0.5, so the full sag falls on the middle.
    Vec2 at = a + (b - a) * t + down * (sag * 4 * t * (1 - t));
    p->SetPosition({at.x, at.y, 0});
  }
}

void ThreadRenderer::UpdateLine() {
  if (isSoft && arrayOfThreadPoints.size() >= 3) HangMiddlePoints();
  LineRenderer* line = myThreadRenderer.get();
  if (!line) return;
  if (line->positionCount() != length) line->SetPositionCount(length);
  for (int k = 0; k < length && k < static_cast<int>(arrayOfThreadPoints.size()); ++k)
    if (GameObject* p = arrayOfThreadPoints[static_cast<size_t>(k)].get()) line->SetPosition(k, p->position());
}

void ThreadRenderer::Describe(Fields& f) {
  f.Field("arrayOfThreadPoints", arrayOfThreadPoints);
  f.Field("isSoft", isSoft);
  f.Field("slack", slack);
}
