/*
 * Walks a loaded scene, writes its objects, components and field values as one text, and hashes
 * that text on request. DescribeSceneCanonical writes the object lines itself and hands each
 * living component a Printer, the visitor that its Describe fills; an Animator's clips are
 * appended by Clips after its fields. HashSceneDescription works on the finished string alone, so
 * a change of spacing, order or number format here changes the hashes too.
 */
#include "platform/scene_digest.h"

#include <cstdio>

#include "platform/animator.h"
#include "platform/fields.h"

namespace sp {
namespace {

// Nine significant digits are enough to read back the same float. Negative zero equals zero, so
// both print as 0 and cannot make two equal scenes differ.
std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f == 0 ? 0.0f : f));
  return buf;
}
std::string Vec(Vec3 v) { return Num(v.x) + " " + Num(v.y) + " " + Num(v.z); }

// Escaping quotes, backslashes and newlines keeps a value on one line, so text inside a string
// cannot pass for another line of the description.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') { out += "\\n"; continue; }
    out += c;
  }
  return out + "\"";
}

// Prints each field as "name = value"; inside a list the values gather into one bracketed line.
class Printer : public Fields {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void Field(const char* n, bool& v) override { Emit(n, v ? "true" : "false"); }
  void Field(const char* n, int& v) override { Emit(n, std::to_string(v)); }
  void Field(const char* n, float& v) override { Emit(n, Num(v)); }
  void Field(const char* n, std::string& v) override { Emit(n, Quoted(v)); }
  void Field(const char* n, Vec2& v) override { Emit(n, "(" + Num(v.x) + " " + Num(v.y) + ")"); }
  void Field(const char* n, Vec3& v) override { Emit(n, "(" + Vec(v) + ")"); }
  void Field(const char* n, Color& v) override {
    Emit(n, "rgba(" + Num(v.r) + " " + Num(v.g) + " " + Num(v.b) + " " + Num(v.a) + ")");
  }
  void Field(const char* n, const Sprite*& v) override { Emit(n, v ? "sprite:" + v->name : "null"); }
  void Field(const char* n, const AudioClip*& v) override { Emit(n, v ? "sound:" + v->name : "null"); }
  // A reference to a component shows which of the target's components of the field's type it
  // holds, however the file picked it (by index, by name or as the first).
  void Field(const char* n, RefSlot& s) override {
    GameObject* t = s.Target();
    if (!t) return Emit(n, "null");
    std::string shown = t->Path();
    if (std::string(s.TargetType()) != "GameObject") {
      shown += "#" + std::string(s.TargetType());
      std::vector<Component*> fit = s.Candidates(t);
      // The index is added only when the target has several candidates: the second of two gives
      // /Room/Shelf#SpriteRenderer[1], a lone one just /Room/Shelf#SpriteRenderer.
      for (size_t i = 0; i < fit.size() && fit.size() > 1; ++i)
        if (fit[i] == s.TargetComponent()) shown += "[" + std::to_string(i) + "]";
    }
    Emit(n, shown);
  }
  void Field(const char* n, ListSlot& s) override {
    // The enclosing list's items are set aside while this list gathers its own, and put back
    // before Emit. A list holding the lists 1, 2 and 3 thus comes out as one value, [[1, 2], [3]].
    std::vector<std::string> outer;
    std::swap(outer, items_);
    ++depth_;
    for (size_t i = 0; i < s.size(); ++i) s.Element(i, *this, n);
    --depth_;
    std::string joined = "[";
    for (size_t i = 0; i < items_.size(); ++i) joined += (i ? ", " : "") + items_[i];
    joined += "]";
    std::swap(outer, items_);
    Emit(n, joined);
  }
  void EnumField(const char* n, int& v, const std::vector<std::string>& names) override {
    Emit(n, v >= 0 && static_cast<size_t>(v) < names.size() ? names[static_cast<size_t>(v)] : std::to_string(v));
  }

 private:
  void Emit(const char* n, const std::string& value) {
    if (depth_ > 0) items_.push_back(value);
    else out_ += "  " + std::string(n) + " = " + value + "\n";
  }
  std::string& out_;
  std::vector<std::string> items_;
  int depth_ = 0;
};

void Clips(const Animator& a, std::string& out) {
  for (const AnimationClip& c : a.clips) {
    out += "  clip " + Quoted(c.name) + " length " + Num(c.length) + (c.loop ? " loop" : "") + "\n";
    for (const AnimationCurve& cv : c.curves) {
      out += "   curve " + Quoted(cv.path) + " " + cv.property + ":";
      for (const Keyframe& k : cv.keys)
        out += " [" + Num(k.time) + " " + (cv.property == "sprite" ? (k.sprite ? k.sprite->name : "null") : Num(k.value)) + "]";
      out += "\n";
    }
    for (const AnimationEvent& e : c.events) out += "   event " + Num(e.time) + " " + e.operation + "\n";
  }
}

}  // namespace

std::string DescribeSceneCanonical(const Scene& scene) {
  std::string out = "scene " + Quoted(scene.name) + "\n";
  scene.Walk(true, [&](const GameObject* o) {
    out += o->Path() + "\n";
    out += " tag " + o->tag + " | layer " + std::to_string(o->layer) + " | active " +
           (o->activeSelf() ? "true" : "false") + "\n";
    out += " position " + Vec(o->localPosition()) + " | rotation " + Num(o->localRotation()) + " | scale " +
           Vec(o->localScale()) + "\n";
    for (auto& c : o->components()) {
      if (!c->alive()) continue;
      out += " + " + std::string(c->TypeName()) + (c->enabled() ? " enabled" : " disabled") + "\n";
      Printer p(out);
      c->Describe(p);
      if (auto* a = dynamic_cast<const Animator*>(c.get())) Clips(*a, out);
    }
    return true;
  });
  return out;
}

std::string HashSceneDescription(const std::string& description) {
  uint64_t h = 1469598103934665603ull;
  // Read as unsigned char, so bytes above 127 in UTF-8 names are not sign-extended where plain
  // char is signed.
  for (unsigned char ch : description) {
    h ^= ch;
    h *= 1099511628211ull;
  }
  // Sixteen digits and the terminator; leading zeros are kept, so the length does not vary.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

}  // namespace sp
