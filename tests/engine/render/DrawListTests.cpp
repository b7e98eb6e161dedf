/*
 * Checks what a camera's draw list contains: which renderers are kept, how blended items are
 * ordered, and where blob shadows fall. Tests add renderers to the fixture's world, adjust them,
 * then call Build, which reads their state at that moment into a new list. The mesh library and
 * shadow settings belong to the fixture and are shared by repeated builds within a test. The final
 * test stands apart and fills a renderer from JSON through the component registry.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"

namespace {

class DrawListFixture : public ::testing::Test {
protected:
    // The members, world included, are constructed before this body runs, so objects can be
    // created here. The camera looks down on a square reaching 5 units each way from the origin.
    DrawListFixture() {
        GameObject* o = GameObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 10, 0});
        o->GetTransform()->SetEulerAngles({90, 0, 0});
        camera = o->AddComponent<Camera>();
        camera->OrthographicSize = 5.0f;
        camera->SetAspect(1.0f);
    }
    MeshRenderer* Add(const char* name, MeshKind kind, glm::vec3 position,
                      Color color = Color::White()) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->Shape.Kind = kind;
        r->Color = color;
        return r;
    }
    // Each call starts from an empty list, but meshes persists, so shapes met in an earlier build
    // are still there in the next.
    DrawList Build() {
        DrawList list;
        DrawListBuilder::Build(world, *camera, meshes, shadows, list);
        return list;
    }

    World world;
    Camera* camera = nullptr;
    MeshLibrary meshes;
    ShadowSettings shadows;
};

TEST_F(DrawListFixture, CullsWhatTheCameraCannotSeeAndSharesMeshes) {
    MeshRenderer* ground = Add("Ground", MeshKind::Plane, {0, 0, 0});
    ground->Shape.Size = {200, 0, 200};
    Add("Box", MeshKind::Box, {1, 0.5f, 0});
    Add("Twin", MeshKind::Box, {-1, 0.5f, 0});
    Add("FarAway", MeshKind::Box, {100, 0.5f, 0});
    MeshRenderer* hidden = Add("Hidden", MeshKind::Sphere, {0, 1, 0});
    hidden->GetGameObject()->SetActive(false);

    DrawList list = Build();
    // Five renderers exist, but the inactive one is not even considered; FarAway is considered and
    // then culled.
    EXPECT_EQ(list.Considered, 4);
    EXPECT_EQ(list.Culled, 1);
    ASSERT_EQ(list.Opaque.size(), 3u);
    EXPECT_TRUE(list.Blended.empty());
    // Two boxes, one plane: one mesh per distinct shape.
    EXPECT_EQ(meshes.Count(), 2u);
    // A huge ground whose centre is in view is never culled by its extent.
    ground->GetTransform()->SetPosition({60, 0, 0});
    // The plane is 200 wide, so centred at x = 60 it spans -40 to 160 and still crosses the view.
    EXPECT_EQ(Build().Opaque.size(), 3u);
}

TEST_F(DrawListFixture, BlendedItemsComeByQueueThenBackToFront) {
    // Alpha of 0.5 is what makes these two blended. With the camera at y = 10, Near is 7 units
    // away and Far is 13.
    Add("Near", MeshKind::Box, {0, 3, 0}, Color{1, 0, 0, 0.5f});
    Add("Far", MeshKind::Box, {0, -3, 0}, Color{0, 1, 0, 0.5f});
    MeshRenderer* mask = Add("Mask", MeshKind::Disc, {0, 5, 0});
    // Mask keeps the default opaque white, so its queue alone moves it into the blended list.
    mask->RenderQueue = 3002;
    Add("Solid", MeshKind::Sphere, {0, 0, 0});

    DrawList list = Build();
    ASSERT_EQ(list.Opaque.size(), 1u);
    ASSERT_EQ(list.Blended.size(), 3u);
    // Only Far has a green tint of one among the two half-transparent boxes, so colour identifies
    // the item.
    EXPECT_EQ(list.Blended[0].Tint.g, 1.0f);  // farther from the camera first
    EXPECT_EQ(list.Blended[1].Tint.r, 1.0f);
    EXPECT_EQ(list.Blended[2].Queue, 3002);
}

TEST_F(DrawListFixture, LayersOutsideTheMaskAreSkipped) {
    MeshRenderer* marker = Add("Marker", MeshKind::Disc, {0, 0, 0});
    marker->GetGameObject()->SetLayer(8);
    Add("Animal", MeshKind::Capsule, {0, 0, 0});
    // Every layer except 8 stays visible; the second mask is the exact reverse, so each build
    // keeps one of the two objects.
    camera->CullingMask = ~(1 << 8);
    EXPECT_EQ(Build().Opaque.size(), 1u);
    camera->CullingMask = 1 << 8;
    DrawList mapView = Build();
    ASSERT_EQ(mapView.Opaque.size(), 1u);
    EXPECT_EQ(mapView.Opaque[0].Geometry->Shape.Kind, MeshKind::Disc);
}

TEST_F(DrawListFixture, BlobShadowsSitOnTheGroundAndFadeWithHeight) {
    MeshRenderer* standing = Add("Standing", MeshKind::Box, {2, 0.5f, 1});
    standing->CastsShadow = true;
    // The scale makes the half extents 1 on x and 0.5 on z, and the radius must follow the larger.
    // The box's bottom rests at y = 0, hence full strength.
    standing->GetTransform()->SetLocalScale({2, 1, 1});
    // The centre at 2.5 less the half height of 0.5 puts the bottom at 2.
    MeshRenderer* hopping = Add("Hopping", MeshKind::Box, {-2, 2.5f, 0});
    hopping->CastsShadow = true;
    MeshRenderer* flying = Add("Flying", MeshKind::Box, {0, 20, 0});
    flying->CastsShadow = true;
    Add("NoShadow", MeshKind::Box, {0, 0.5f, 0});

    DrawList list = Build();
    ASSERT_EQ(list.Shadows.size(), 2u);
    const BlobShadow* a = &list.Shadows[0];
    const BlobShadow* b = &list.Shadows[1];
    // The order of the shadow list is left open, so the pointers are swapped until a is Standing
    // at x = 2 and b is Hopping at x = -2.
    if (a->Center.x < b->Center.x) std::swap(a, b);
    EXPECT_EQ(a->Center, glm::vec3(2, shadows.GroundHeight + shadows.Lift, 1));
    EXPECT_FLOAT_EQ(a->Radius, 1.0f * shadows.RadiusScale);  // the wider half extent, scaled
    EXPECT_FLOAT_EQ(a->Alpha, shadows.Strength);
    // Its bottom two units up, half the fade height: half as dark.
    EXPECT_FLOAT_EQ(b->Alpha, shadows.Strength * 0.5f);
}

TEST_F(DrawListFixture, RenderersOfAnotherWorldAreNotDrawn) {
    Add("Here", MeshKind::Box, {0, 0, 0});
    {
        // While this second world exists, new objects land in it, yet Build is given the fixture's
        // world and must see only Here. The check after the brace confirms that the other world's
        // end changes nothing.
        World other;
        GameObject::Create("There")->AddComponent<MeshRenderer>();
        EXPECT_EQ(Build().Opaque.size(), 1u);
    }
    EXPECT_EQ(Build().Opaque.size(), 1u);
}

TEST(RenderComponents, TemplatesSetShapeColourAndShadowByName) {
    // Registration has to come first, because Find looks types up by the names registered here.
    RegisterRenderComponents();
    World world;
    const ComponentRegistry::Type* type = ComponentRegistry::Find("MeshRenderer");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"mesh", "size", "fill", "angle", "segments", "color", "castsShadow"})
        EXPECT_NE(std::find(type->fields.begin(), type->fields.end(), field), type->fields.end())
            << field;
    ASSERT_NE(ComponentRegistry::Find("Camera"), nullptr);
    ASSERT_NE(ComponentRegistry::Find("DirectionalLight"), nullptr);

    GameObject* o = GameObject::Create("Gauge");
    // The downcast is valid because this type entry was found as MeshRenderer and its add creates
    // one.
    auto* r = static_cast<MeshRenderer*>(type->add(o));
    Json::Value fields = Json::Value::parse(
        R"({"mesh": "Ring", "radius": 2, "fill": 0.25, "color": "#ff0000", "castsShadow": true})");
    AssetLoad load;
    FieldArchive archive(fields, load);
    ASSERT_TRUE(type->read(r, archive)) << load.error;
    EXPECT_EQ(r->Shape.Kind, MeshKind::Ring);
    EXPECT_FLOAT_EQ(r->Shape.Radius, 2.0f);
    EXPECT_FLOAT_EQ(r->Shape.Fill, 0.25f);
    EXPECT_EQ(r->Color, Color::FromRgb(0xFF0000));
    EXPECT_TRUE(r->CastsShadow);

    Json::Value bad = Json::Value::parse(R"({"mesh": "Teapot"})");
    // A fresh AssetLoad keeps this error apart from the first read. The message must quote the
    // unknown mesh name so that a faulty template can be traced.
    AssetLoad badLoad;
    FieldArchive badArchive(bad, badLoad);
    EXPECT_FALSE(type->read(r, badArchive));
    EXPECT_NE(badLoad.error.find("Teapot"), std::string::npos) << badLoad.error;
}

}  // namespace
