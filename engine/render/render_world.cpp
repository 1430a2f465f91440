/*
 * Builds the list of things one camera draws in a frame. Collect turns the camera's matrices into
 * six frustum planes, drops renderers and particle systems that are off, being destroyed or out of
 * view, and makes draw items of the rest. It then sorts the items and adds the active lights. The
 * list holds plain pointers to the camera and scene objects, so those must outlive its use.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <array>

#include "engine/core/gameobject.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The six planes (a, b, c, d with a·x + d >= 0 inside) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  // Mat4 is indexed column first, so these gather its rows.
  Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
      r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is in view when x, y and z all lie within -w..w in clip space, and each of the six
  // inequalities is one plane. The planes are not normalised, as BoxInside needs only the sign.
  return {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool BoxInside(const std::array<Vec4, 6>& planes, const Bounds& b) {
  for (const Vec4& p : planes) {
    Vec3 n(p);
    // The box corner furthest along the plane's normal.
    float reach = glm::dot(glm::abs(n), b.extents);
    // For n = (1, 0, 0), d = 5 and an x extent of 1, a centre at x = -6 gives 0 and is kept, while
    // -7 gives -1 and is culled. A box must lie wholly behind one plane to fail, so one just
    // outside a frustum corner can still pass.
    if (glm::dot(n, b.center) + p.w + reach < 0) return false;
  }
  return true;
}

}  // namespace

bool RenderWorld::InView(const Camera& camera, const Bounds& b) {
  return BoxInside(FrustumPlanes(camera.projectionMatrix() * camera.worldToCameraMatrix()), b);
}

DrawList RenderWorld::Collect(const Camera& camera) {
  DrawList list;
  list.camera = &camera;
  list.view = camera.worldToCameraMatrix();
  list.projection = camera.projectionMatrix();
  auto planes = FrustumPlanes(list.projection * list.view);
  Vec3 eye = camera.transform()->position(), forward = camera.transform()->forward();
  auto depthOf = [&](const Bounds& b) { return glm::dot(b.center - eye, forward); };
  std::vector<int> sortingOrders;  // parallel to items

  auto add = [&](DrawItem item, int sortingOrder) {
    list.items.push_back(item);
    sortingOrders.push_back(sortingOrder);
  };

  for (Renderer* r : Renderer::All()) {
    if (!r->isActiveAndEnabled() || r->destroying()) continue;
    Mat4 model = r->transform()->localToWorldMatrix();
    Bounds b = TransformBounds(r->localBounds(), model);
    if (!BoxInside(planes, b)) continue;
    float d = depthOf(b);
    if (const Mesh* mesh = r->drawMesh()) {
      // Each non-empty sub-mesh becomes an item of its own, but they all share the box and depth
      // of the whole mesh.
      for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
        if (mesh->submeshes[s].empty()) continue;
        const Material* m = r->MaterialFor(s).get();
        add(DrawItem{DrawItem::MeshPart, r, nullptr, mesh, int(s), m, model, d, m->transparent(), m->renderQueue, b},
            r->sortingOrder);
      }
    } else if (r->isSprite()) {
      MaterialRef m = r->MaterialFor(0);
      // Sprites blend whatever their material says.
      add(DrawItem{DrawItem::Sprite, r, nullptr, nullptr, 0, m.get(), model, d, true, std::max(m->renderQueue, 3000), b},
          r->sortingOrder);
    }
  }
  for (ParticleSystem* p : ParticleSystem::All()) {
    // Live particles decide, not the playing state, so a paused system is still drawn.
    if (!p->isActiveAndEnabled() || p->destroying() || p->particleCount() == 0) continue;
    Bounds b = p->bounds();
    if (!BoxInside(planes, b)) continue;
    const Material* m = p->drawMaterial().get();
    add(DrawItem{DrawItem::Particles, nullptr, p, nullptr, 0, m, p->transform()->localToWorldMatrix(), depthOf(b), true,
                 std::max(m->renderQueue, 3000), b},
        0);
  }

  // Indices are sorted rather than the items, so that sortingOrders still matches them during the
  // sort.
  std::vector<size_t> order(list.items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
    const DrawItem &a = list.items[ia], &b = list.items[ib];
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (!a.transparent) return a.distance < b.distance;
    if (sortingOrders[ia] != sortingOrders[ib]) return sortingOrders[ia] < sortingOrders[ib];
    return a.distance > b.distance;
  });
  std::vector<DrawItem> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(list.items[i]);
  list.items = std::move(sorted);

  // Lights are not tested against the view, since one outside it can still light what is inside.
  for (Light* l : Light::ActiveLights()) list.lights.push_back(l);
  return list;
}

}  // namespace engine
