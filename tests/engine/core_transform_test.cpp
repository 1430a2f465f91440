// Transforms: world and local placement, parenting, Euler angles, LookAt, sibling order.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::Euler;
using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// The largest distance at which two results still count as equal; it absorbs float rounding
// through several chained transforms.
constexpr float kEps = 1e-4f;

// Each argument is evaluated once, into a local, so a call may be passed without running again for
// the message. Being a macro, it reports a failure at the line of the test.
#define EXPECT_VEC_NEAR(a, b)                                                                          \
  do {                                                                                                 \
    Vec3 a_ = (a), b_ = (b);                                                                           \
    EXPECT_LT(glm::distance(a_, b_), kEps) << "(" << a_.x << ", " << a_.y << ", " << a_.z << ") vs (" \
                                           << b_.x << ", " << b_.y << ", " << b_.z << ")";            \
  } while (0)

// Same rotation (q and -q included).
void ExpectSameRotation(Quat a, Quat b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, kEps); }

Transform* NewTransform(const char* name, Transform* parent = nullptr) {
  Transform* t = GameObject::Create(name)->transform();
  // With false the local values stay as they are, so a new child sits exactly on its parent until
  // it is moved.
  if (parent) t->SetParent(parent, false);
  return t;
}

// Parent at (1, 2, 3), turned 90 degrees right, scaled 2.
Transform* TurnedParent() {
  Transform* p = NewTransform("parent");
  p->set_localPosition({1, 2, 3});
  p->set_localRotation(Euler(0, 90, 0));
  p->set_localScale({2, 2, 2});
  return p;
}

using TransformTest = CoreTest;

TEST_F(TransformTest, WorldAndLocalRoundTripUnderARotatedScaledParent) {
  Transform* parent = TurnedParent();
  Transform* child = NewTransform("child", parent);
  child->set_localPosition({1, 0, 0});
  EXPECT_VEC_NEAR(child->position(), Vec3(1, 2, 1));  // +X turned right is -Z, twice as long
  EXPECT_VEC_NEAR(child->lossyScale(), Vec3(2, 2, 2));

  child->set_position({4, 5, 6});
  EXPECT_VEC_NEAR(child->position(), Vec3(4, 5, 6));
  // The offset from the parent is (3, 3, 3). Undoing the turn gives (-3, 3, 3), and halving for
  // the scale gives (-1.5, 1.5, 1.5).
  EXPECT_VEC_NEAR(child->localPosition(), Vec3(-1.5f, 1.5f, 1.5f));

  Quat q = Euler(10, 20, 30);
  child->set_rotation(q);
  ExpectSameRotation(child->rotation(), q);
  // World rotation is the parent's times the local one, in that order.
  ExpectSameRotation(parent->rotation() * child->localRotation(), q);

  Transform* grandchild = NewTransform("grandchild", child);
  grandchild->set_localPosition({0, 0, 1});
  Vec3 world = grandchild->position();
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 1}), world);
  // The inverse has to undo the position, rotation and scale of the whole chain, not only those of
  // the child.
  EXPECT_VEC_NEAR(child->InverseTransformPoint(world), Vec3(0, 0, 1));
  EXPECT_VEC_NEAR(grandchild->forward(), q * engine::kForward);
  EXPECT_VEC_NEAR(grandchild->InverseTransformDirection(grandchild->forward()), engine::kForward);
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  for (bool worldStays : {true, false}) {
    SCOPED_TRACE(worldStays);
    engine::ResetAll();
    Transform* parent = TurnedParent();
    Transform* t = NewTransform("t");
    t->set_position({5, 0, 0});
    t->set_rotation(Euler(0, 45, 0));
    t->SetParent(parent, worldStays);
    EXPECT_EQ(t->parent(), parent);
    EXPECT_EQ(t->gameObject()->parent(), parent->gameObject());
    if (worldStays) {
      EXPECT_VEC_NEAR(t->position(), Vec3(5, 0, 0));
      ExpectSameRotation(t->rotation(), Euler(0, 45, 0));
      EXPECT_VEC_NEAR(t->lossyScale(), Vec3(1, 1, 1));
      // Under a parent of scale 2 the local scale must drop to 0.5 for the world scale to stay at
      // 1.
      EXPECT_VEC_NEAR(t->localScale(), Vec3(0.5f, 0.5f, 0.5f));
    } else {
      EXPECT_VEC_NEAR(t->localPosition(), Vec3(5, 0, 0));
      // The local values are kept, so the object jumps: (5, 0, 0) under this parent lands at (1,
      // 2, -7) in the world.
      EXPECT_VEC_NEAR(t->position(), parent->TransformPoint({5, 0, 0}));
      EXPECT_VEC_NEAR(t->localScale(), Vec3(1, 1, 1));
    }
    Vec3 before = t->position();
    t->SetParent(nullptr, true);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_VEC_NEAR(t->position(), before);
    // Leaving a parent appends the object at the end of the scene's roots.
    EXPECT_EQ(t->gameObject()->scene()->roots().back().get(), t->gameObject()) << "back among the roots";

    // Builds the chain t, under, parent. Hanging t below parent would then close a ring, so the
    // next call must leave t where it is.
    parent->SetParent(NewTransform("under", t), true);
    t->SetParent(parent, true);
    EXPECT_EQ(t->parent(), nullptr) << "a cycle is refused";
  }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vec3 set, read;
  };
  // Angles outside the range come back wrapped: -30 reads 330, 370 reads 10 and -90 reads 270.
  for (const Case& c : {Case{{30, 45, 0}, {30, 45, 0}}, Case{{-30, 0, 0}, {330, 0, 0}}, Case{{0, 0, 370}, {0, 0, 10}},
                        Case{{10, 200, 30}, {10, 200, 30}}, Case{{0, -90, 15}, {0, 270, 15}}}) {
    SCOPED_TRACE(testing::Message() << c.set.x << " " << c.set.y << " " << c.set.z);
    EXPECT_VEC_NEAR(engine::ToEuler(Euler(c.set)), c.read);
    Transform* t = NewTransform("t");
    t->set_localEulerAngles(c.set);
    EXPECT_VEC_NEAR(t->localEulerAngles(), c.read);
    // With no parent, world and local angles have to agree.
    EXPECT_VEC_NEAR(t->eulerAngles(), c.read);
  }
  // Conventions: positive Y turns right, positive X looks down, Z rolls right into up.
  EXPECT_VEC_NEAR(Euler(0, 90, 0) * engine::kForward, Vec3(1, 0, 0));
  EXPECT_VEC_NEAR(Euler(90, 0, 0) * engine::kForward, Vec3(0, -1, 0));
  EXPECT_VEC_NEAR(Euler(0, 0, 90) * engine::kRight, Vec3(0, 1, 0));
  // Z first, then X, then Y.
  ExpectSameRotation(Euler(10, 20, 30), Euler(0, 20, 0) * Euler(10, 0, 0) * Euler(0, 0, 30));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  Transform* parent = TurnedParent();
  Transform* target = NewTransform("target");
  target->set_position({4, 7, 5});
  for (Transform* eye : {NewTransform("eye"), NewTransform("child eye", parent)}) {
    SCOPED_TRACE(eye->gameObject()->name());
    // A world position, so both eyes stand at the same point, and the turned, scaled parent must
    // make no difference to where they look.
    eye->set_position({1, 3, 1});
    eye->LookAt(target);
    // The target minus the eye: (4, 7, 5) - (1, 3, 1) = (3, 4, 4).
    Vec3 expected = glm::normalize(Vec3(3, 4, 4));
    EXPECT_VEC_NEAR(eye->forward(), expected);
    EXPECT_GT(eye->up().y, 0) << "stays upright";
    EXPECT_NEAR(eye->right().y, 0, kEps) << "no roll";
  }
  Transform* below = NewTransform("below");
  // Here the view direction is parallel to the up axis, and a cross product of the two would be
  // zero. The length check below would catch the NaN that comes from normalizing it.
  below->LookAt(Vec3(0, 10, 0));  // straight up: still a valid rotation
  EXPECT_VEC_NEAR(below->forward(), Vec3(0, 1, 0));
  EXPECT_NEAR(glm::length(below->rotation()), 1.0f, kEps);
}

TEST_F(TransformTest, ChildrenKeepTheirSiblingOrder) {
  Transform* p = NewTransform("p");
  Transform* a = NewTransform("a", p);
  Transform* b = NewTransform("b", p);
  Transform* c = NewTransform("c", p);
  NewTransform("inner", b);
  // Joins the children's names in sibling order, so one string shows the whole arrangement.
  auto order = [&] {
    std::string s;
    for (int i = 0; i < p->childCount(); ++i) s += p->GetChild(i)->gameObject()->name();
    return s;
  };
  EXPECT_EQ(order(), "abc");
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetAsFirstSibling();
  EXPECT_EQ(order(), "cab");
  a->SetAsLastSibling();
  EXPECT_EQ(order(), "cba");
  // Moves b to the front and shifts the others back without changing their order: cba becomes bca.
  b->SetSiblingIndex(0);
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(a->GetSiblingIndex(), 2);
  // Three children make 2 the last valid index.
  EXPECT_THROW(p->GetChild(3), std::out_of_range);
  EXPECT_EQ(p->Find("b/inner")->gameObject()->name(), "inner");
  EXPECT_EQ(p->Find("b/nothing"), nullptr);
  // Inner is a grandchild of p, so this looks up the whole chain and not just at the direct
  // parent.
  EXPECT_TRUE(p->Find("b/inner")->IsChildOf(p));
  EXPECT_EQ(p->Find("b/inner")->root(), p);

  // Roots keep their order in the scene too.
  Transform* r2 = NewTransform("r2");
  // A root's index counts among the scene's roots; p was made first.
  EXPECT_EQ(p->GetSiblingIndex(), 0);
  EXPECT_EQ(r2->GetSiblingIndex(), 1);
  r2->SetAsFirstSibling();
  EXPECT_EQ(p->GetSiblingIndex(), 1);

  p->DetachChildren();
  EXPECT_EQ(p->childCount(), 0);
  EXPECT_EQ(b->parent(), nullptr);
}

}  // namespace

// The world matrix is cached; every change along the chain must show through it: a grandparent
// moved, the child reparented, an ancestor reparented, a scale set, a rotation by Rotate.
TEST_F(TransformTest, CachedWorldPlacementFollowsEveryChangeAlongTheChain) {
  Transform* grand = NewTransform("grand");
  Transform* parent = NewTransform("parent", grand);
  Transform* child = NewTransform("child", parent);
  child->set_localPosition({0, 0, 1});
  parent->set_localPosition({0, 1, 0});
  // The origin taken through the child's matrix is the child's place in the world. Each such
  // reading also leaves a cached value behind, which the next change must make stale; without
  // these readings in between, the test would prove little.
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(0, 1, 1));

  // The change is two levels above the child, so it has to reach past the parent.
  grand->set_position({10, 0, 0});
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(10, 1, 1));

  Transform* other = NewTransform("other");
  other->set_position({-5, 0, 0});
  // The local (0, 0, 1) is kept, so the child now counts from the other parent at (-5, 0, 0).
  child->SetParent(other, false);
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(-5, 0, 1));

  Transform* top = NewTransform("top");
  top->set_position({0, 100, 0});
  // The child's own parent stays the same; only the chain above it changes.
  other->SetParent(top, false);
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(-5, 100, 1));

  top->set_localScale({2, 2, 2});
  // The offsets below top double, (-5, 0, 1) to (-10, 0, 2), while the height of 100 is top's own
  // position and is not scaled.
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(-10, 100, 2));

  top->Rotate(Vec3(0, 90, 0));
  // A right turn takes +Z to +X and +X to -Z, so the offset (-10, 0, 2) becomes (2, 0, 10).
  EXPECT_VEC_NEAR(child->TransformPoint({0, 0, 0}), Vec3(2, 100, 10));
}
