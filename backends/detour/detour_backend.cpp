/*
 * Turns level triangles into a single-tile navigation mesh with Recast, then answers path queries
 * and steers agents on it with Detour. A build goes from voxels through regions, contours and
 * polygons to the mesh, and on success fills three members together: the mesh, a query object and
 * a crowd. The last two point into the mesh, and the other methods report failure or do nothing
 * while they are empty. One-off paths come from the query object; agents live in the crowd, which
 * moves them on each update and is read back as agent states. The installer at the end gives a
 * world one navigation system with this backend.
 */
#include "backends/detour/detour_backend.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/detour/detour_convert.h"
#include "engine/core/system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {
namespace {

using detour::to_dt;
using detour::to_glm;

// The default query filter accepts a polygon only if it shares a flag bit with it, so a polygon
// with flags 0 can't be entered.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Metres between the points of a path that follows the ground.
constexpr float kGroundStep = 0.5f;
// Room in the crowd: a house holds one walker today, and a hundred wanderers still fit (the
// scaling benchmarks walk 100 besides Morwick). Each slot costs about 3 KB.
constexpr int kMaxAgents = 128;
// The crowd sizes its search box for placing agents by this, so `agent_params` clamps every radius
// to it.
constexpr float kMaxAgentRadius = 2.0f;
// 16,777,216 cells: at a cell size of 0.1 that is a square of about 410 m a side.
constexpr int kMaxGridCells = 4096 * 4096;
// Half extents: a point snaps to the mesh from up to 2 m sideways and 4 m up or down.
constexpr float kQueryExtents[3] = {2.0f, 4.0f, 2.0f};

// Recast and Detour objects come from the libraries' own allocators and must go back through the
// matching free function, not `delete`.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using NavMesh = std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>>;
using NavQuery = std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using Crowd = std::unique_ptr<dtCrowd, Freer<dtCrowd, dtFreeCrowd>>;

bool pending_state(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Agent ids are the crowd's slot indices. A rebuild or `clear` drops all agents, and the number of
// a removed agent can be given to a new one.
class DetourBackend final : public NavBackend {
 public:
  // The old mesh goes first and the members are set only at the very end, so every early return
  // leaves the backend empty and the stats at their defaults.
  NavStatus build(const NavGeometry& g, const NavSettings& s, NavBuildStats& stats) override {
    clear();
    stats = {};
    const int nv = static_cast<int>(g.vertices.size());
    const int nt = static_cast<int>(g.triangles.size() / 3);
    if (nt == 0 || nv == 0) return NavStatus::NoGeometry;
    std::vector<float> verts(static_cast<size_t>(nv) * 3);
    for (int i = 0; i < nv; ++i) to_dt(g.vertices[i], &verts[static_cast<size_t>(i) * 3]);

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_slope;
    // Limits become whole voxels, rounded to the strict side: up for height and radius, down for
    // climb. With a cell height of 0.2, a height of 1.7 gives 9 voxels and a climb of 0.5 gives 2;
    // with a cell size of 0.25, a radius of 0.3 gives 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region areas are in cells, so they scale with the cell size: 64 cells of 0.25 m are 4 square
    // metres. Smaller isolated regions are dropped, and those under 400 cells are merged into
    // neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit; `dtCreateNavMeshData` refuses more vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    // Unlike the voxel counts above, these two are world units. They set how closely the detail
    // mesh follows the ground, and so the heights `find_path` reads along a path.
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The product is taken in 64 bits because 50,000 × 50,000 cells would already overflow an int.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells)
      return NavStatus::BuildFailed;

    // Walkable surfaces flat enough (either side up: meshes come in either winding); the rest
    // only blocks. A walkable slab's underside is dropped later for want of headroom.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
    const float flat_enough = std::cos(glm::radians(s.agent_slope));
    for (int i = 0; i < nt; ++i) {
      if (!g.walkable[static_cast<size_t>(i)]) continue;
      const Vec3 a = g.vertices[g.triangles[i * 3]], b = g.vertices[g.triangles[i * 3 + 1]],
                 c = g.vertices[g.triangles[i * 3 + 2]];
      // The cross product's length is twice the triangle's area, so the test below leaves
      // degenerate triangles blocking and avoids a division by zero. With a slope limit of 45
      // degrees, the vertical share of the normal must be at least 0.707.
      const Vec3 n = glm::cross(b - a, c - a);
      const float len = glm::length(n);
      if (len > 1e-12f && std::abs(n.y) / len >= flat_enough) areas[static_cast<size_t>(i)] = RC_WALKABLE_AREA;
    }

    rcContext ctx(false);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return NavStatus::BuildFailed;
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, g.triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb))
      return NavStatus::BuildFailed;
    // This filter can make spans walkable (a low kerb, say), while the next two only take
    // walkability away, so it has to run before them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
      return NavStatus::BuildFailed;
    // The compact field holds all that later steps need; freeing the voxels now lowers peak
    // memory.
    solid.reset();
    // Erosion comes before the regions so that the mesh's edge keeps an agent's radius from walls,
    // and paths can treat the agent as a point. The regions in turn need the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return NavStatus::BuildFailed;
    ContourSet contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
      return NavStatus::BuildFailed;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return NavStatus::BuildFailed;
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
      return NavStatus::BuildFailed;
    if (pmesh->npolys == 0) return NavStatus::NoGeometry;
    // Recast leaves the polygon flags at 0; without this step the query filter would reject the
    // whole mesh.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour wants these three in world units, not in the voxel counts used above.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_climb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return NavStatus::BuildFailed;
    NavMesh mesh(dtAllocNavMesh());
    // With this flag the mesh takes over `data` once `init` succeeds. If the allocation or `init`
    // fails, the block still belongs to this function and is freed by hand.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
      dtFree(data);
      return NavStatus::BuildFailed;
    }
    NavQuery query(dtAllocNavMeshQuery());
    Crowd crowd(dtAllocCrowd());
    // 4096 is the number of search nodes. A search that runs out of them gives the path to the
    // nearest place it got to, which `find_path` reports as partial.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096)) || !crowd ||
        !crowd->init(kMaxAgents, kMaxAgentRadius, mesh.get()))
      return NavStatus::BuildFailed;
    // One agent walking a house needs little avoidance: the cheapest sampling.
    dtObstacleAvoidanceParams avoid;
    // Starts from the crowd's defaults and changes only the sampling. Set 0 is the one
    // `agent_params` selects.
    std::memcpy(&avoid, crowd->getObstacleAvoidanceParams(0), sizeof(avoid));
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    stats.polygons = pmesh->npolys;
    stats.vertices = pmesh->nverts;
    mesh_ = std::move(mesh);
    query_ = std::move(query);
    crowd_ = std::move(crowd);
    return NavStatus::Ok;
  }

  void clear() override {
    // Users before the used: the crowd and the query hold raw pointers to the mesh.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
  }

  bool has_mesh() const override { return mesh_ != nullptr; }

  NavStatus nearest_point(Vec3 point, Vec3 half_extents, Vec3& out) const override {
    if (!query_) return NavStatus::NoMesh;
    float p[3], e[3], nearest[3];
    to_dt(point, p);
    to_dt(half_extents, e);
    dtPolyRef ref = 0;
    // Finding nothing in the box still counts as success in Detour, with `ref` left at 0, hence
    // the second test. `out` is written only on success.
    if (dtStatusFailed(query_->findNearestPoly(p, e, &filter_, &ref, nearest)) || !ref) return NavStatus::NoPolygonNearby;
    out = to_glm(nearest);
    return NavStatus::Ok;
  }

  // Points are appended to `corners`, which is not cleared here.
  NavStatus find_path(Vec3 from, Vec3 to, std::vector<Vec3>& corners, bool along_ground) const override {
    if (!query_) return NavStatus::NoMesh;
    float a[3], b[3], start[3], end[3];
    to_dt(from, a);
    to_dt(to, b);
    dtPolyRef start_ref = 0, end_ref = 0;
    query_->findNearestPoly(a, kQueryExtents, &filter_, &start_ref, start);
    query_->findNearestPoly(b, kQueryExtents, &filter_, &end_ref, end);
    if (!start_ref || !end_ref) return NavStatus::NoPolygonNearby;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(start_ref, end_ref, start, end, &filter_, polys, &count, kMaxPathPolys)) ||
        count == 0)
      return NavStatus::NoPath;
    // For an unreachable goal Detour returns the way to the polygon nearest to it. The end point
    // must then move onto that last polygon, since the straight path has to end inside the
    // polygons found.
    const bool partial = polys[count - 1] != end_ref;
    if (partial) query_->closestPointOnPoly(polys[count - 1], b, end, nullptr);
    float straight[kMaxCorners * 3];
    dtPolyRef refs[kMaxCorners];
    int n = 0;
    // With all crossings there is a point at each polygon edge, so the stretch from point i to the
    // next lies within `refs[i]`, the polygon whose height is asked for below.
    const int options = along_ground ? DT_STRAIGHTPATH_ALL_CROSSINGS : 0;
    if (dtStatusFailed(
            query_->findStraightPath(start, end, polys, count, straight, nullptr, refs, &n, kMaxCorners, options)))
      return NavStatus::NoPath;
    for (int i = 0; i < n; ++i) {
      const Vec3 at = to_glm(&straight[i * 3]);
      if (!along_ground || i + 1 >= n) {
        corners.push_back(at);
        continue;
      }
      // A polygon's corners are coarse heights (a landing and the flight below it can be one
      // polygon): points every so often across it, at the detail mesh's height, follow the ground.
      const Vec3 next = to_glm(&straight[(i + 1) * 3]);
      const float flat = glm::length(Vec2(next.x - at.x, next.z - at.z));
      // A flat length of 1.3 m gives 3 pieces, with points at 0, 1/3 and 2/3; the next corner is
      // added by its own turn of the loop. At least one piece keeps the division valid when two
      // points lie above each other.
      const int pieces = std::max(1, static_cast<int>(std::ceil(flat / kGroundStep)));
      for (int k = 0; k < pieces; ++k) {
        Vec3 p = at + (next - at) * (static_cast<float>(k) / static_cast<float>(pieces));
        float pos[3], h = 0;
        to_dt(p, pos);
        // The corner itself keeps its height, and a point whose height lookup fails keeps the
        // interpolated one.
        if (k > 0 && dtStatusSucceed(query_->getPolyHeight(refs[i], pos, &h))) p.y = h;
        corners.push_back(p);
      }
    }
    return partial ? NavStatus::PartialPath : NavStatus::Ok;
  }

  NavStatus add_agent(Vec3 position, const NavAgentParams& params, int& id) override {
    id = -1;
    if (!crowd_) return NavStatus::NoMesh;
    float p[3];
    to_dt(position, p);
    const dtCrowdAgentParams ap = agent_params(params);
    const int idx = crowd_->addAgent(p, &ap);
    if (idx < 0) return NavStatus::InvalidAgent;
    // The crowd takes up a slot even when it finds no polygon under the agent, so the slot has to
    // be given back or failed calls would fill the crowd.
    if (crowd_->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
      crowd_->removeAgent(idx);
      return NavStatus::NoPolygonNearby;
    }
    id = idx;
    return NavStatus::Ok;
  }

  void remove_agent(int id) override {
    if (crowd_ && valid(id)) crowd_->removeAgent(id);
  }

  void set_agent_params(int id, const NavAgentParams& params) override {
    if (!crowd_ || !valid(id)) return;
    const dtCrowdAgentParams ap = agent_params(params);
    crowd_->updateAgentParameters(id, &ap);
  }

  NavStatus set_agent_target(int id, Vec3 target) override {
    if (!crowd_) return NavStatus::NoMesh;
    if (!valid(id)) return NavStatus::InvalidAgent;
    float t[3], nearest[3];
    to_dt(target, t);
    dtPolyRef ref = 0;
    query_->findNearestPoly(t, kQueryExtents, &filter_, &ref, nearest);
    if (!ref) return NavStatus::NoPolygonNearby;
    if (keeps_path_to(id, ref, nearest)) return NavStatus::Ok;
    return crowd_->requestMoveTarget(id, ref, nearest) ? NavStatus::Ok : NavStatus::NoPath;
  }

  // A chaser asks for its quarry's place every frame, and planning the whole path again each
  // time costs a path search a frame (7-10 µs in the house, the largest part of a chase
  // frame). When the agent's path already reaches its target, the same place keeps that path,
  // and a place a short way off slides the path's end across the mesh to it; only a move the
  // slide cannot follow (round a wall, a long jump) plans afresh. The crowd's own topology
  // pass keeps a slid path short.
  bool keeps_path_to(int id, dtPolyRef ref, const float* place) {
    constexpr float kSamePlace = 0.01f;  // metres
    constexpr float kSlide = 1.5f;       // metres: a frame's or a few frames' run
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    const float moved = dtVdist(ag->targetPos, place);
    const bool planning = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // A search under way is left alone if it is for the same place; asking again each frame would
    // restart it before it could finish.
    if (planning) return ref == ag->targetRef && moved <= kSamePlace;
    // Only a finished path that truly reaches its target can be kept; a partial one is planned
    // again.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->targetReplan || ag->corridor.getLastPoly() != ag->targetRef)
      return false;
    if (moved <= kSamePlace && ref == ag->targetRef) return true;
    if (moved > kSlide) return false;
    // The slide runs along the mesh surface and stops at its borders, so the next line checks that
    // it arrived on the right polygon and within 1 cm of the place.
    ag->corridor.moveTargetPosition(place, query_.get(), crowd_->getFilter(ag->params.queryFilterType));
    if (ag->corridor.getLastPoly() != ref || dtVdist(ag->corridor.getTarget(), place) > kSamePlace) return false;
    // The agent's target has to follow the corridor's end; otherwise `agent_state` would compare
    // the new end with the old polygon and report a partial path.
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, place);
    return true;
  }

  void clear_agent_target(int id) override {
    if (!crowd_ || !valid(id)) return;
    crowd_->resetMoveTarget(id);
    // Stand still at once rather than coasting.
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    // The crowd eases `vel` towards the wanted velocity within the maximum acceleration, so
    // dropping the target alone would let the agent slide on.
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
  }

  void update(float seconds) override {
    if (crowd_) crowd_->update(seconds, nullptr);
  }

  NavAgentState agent_state(int id) const override {
    NavAgentState s;
    if (!crowd_ || !valid(id)) return s;
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    s.position = to_glm(ag->npos);
    s.velocity = to_glm(ag->vel);
    s.pending = pending_state(ag->targetState);
    s.has_path = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    if (s.has_path) {
      // Through the corridor's next corners; past the last one known, straight to the goal.
      Vec3 at = s.position;
      float d = 0;
      // The crowd knows only the next few corners, so the sum is a lower estimate on a winding
      // path. Corners 3 m and 2 m apart with the goal 4 m beyond give 9; if the last corner is the
      // path's end, 5.
      for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 corner = to_glm(&ag->cornerVerts[i * 3]);
        d += glm::length(corner - at);
        at = corner;
      }
      // The corridor's end: for an unreachable target, the nearest point the path reaches.
      const bool ends = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
      if (!ends) d += glm::length(to_glm(ag->corridor.getTarget()) - at);
      s.remaining = d;
      s.partial = ag->corridor.getLastPoly() != ag->targetRef;
    }
    return s;
  }

  void draw(std::vector<DebugLine>& out) const override {
    if (!mesh_) return;
    const dtNavMesh& mesh = *mesh_;
    const Color color{0.2f, 0.8f, 0.9f, 1};
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
      const dtMeshTile* tile = mesh.getTile(t);
      if (!tile || !tile->header) continue;
      for (int i = 0; i < tile->header->polyCount; ++i) {
        const dtPoly& p = tile->polys[i];
        if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
        for (int j = 0; j < p.vertCount; ++j) {
          const Vec3 a = to_glm(&tile->verts[p.verts[j] * 3]);
          const Vec3 b = to_glm(&tile->verts[p.verts[(j + 1) % p.vertCount] * 3]);
          out.push_back({a + Vec3(0, 0.02f, 0), b + Vec3(0, 0.02f, 0), color});
        }
      }
    }
  }

 private:
  bool valid(int id) const {
    // `getAgentCount` is the crowd's capacity, not the number in use, so the `active` test is what
    // rules out free slots. Callers check `crowd_` first, as it is dereferenced here.
    if (id < 0 || id >= crowd_->getAgentCount()) return false;
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    return ag && ag->active;
  }

  static dtCrowdAgentParams agent_params(const NavAgentParams& p) {
    dtCrowdAgentParams ap{};
    ap.radius = std::min(p.radius, kMaxAgentRadius);
    ap.height = p.height;
    ap.maxAcceleration = p.max_acceleration;
    ap.maxSpeed = p.max_speed;
    // Both ranges grow with the radius: 0.3 m gives 3.6 m for neighbours and 9 m for path
    // shortcuts. Very thin agents count as 0.1 m, so the ranges never fall below 1.2 m and 3 m.
    ap.collisionQueryRange = std::max(ap.radius, 0.1f) * 12.0f;
    ap.pathOptimizationRange = std::max(ap.radius, 0.1f) * 30.0f;
    ap.separationWeight = 2.0f;
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                     DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    ap.obstacleAvoidanceType = 0;
    ap.queryFilterType = 0;
    return ap;
  }

  // Declared in order of dependence: members are destroyed in reverse, so the mesh outlives the
  // query and the crowd.
  NavMesh mesh_;
  NavQuery query_;
  Crowd crowd_;
  dtQueryFilter filter_;
};

}  // namespace

std::unique_ptr<NavBackend> make_detour_backend() { return std::make_unique<DetourBackend>(); }

NavigationSystem& install_detour_navigation(World& world) {
  // A second call returns the system already there, so its mesh and agents are kept.
  if (auto* existing = world.find_system<NavigationSystem>()) return *existing;
  auto system = std::make_unique<NavigationSystem>(world, make_detour_backend());
  // Taken before the pointer is moved from; the object itself stays where it is on the heap.
  NavigationSystem& nav = *system;
  world.add_system(std::move(system), system_order::kNavigation);
  return nav;
}

}  // namespace engine
