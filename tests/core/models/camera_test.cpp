// Cameras: built from their messages (a missing matrix is all zeros, not the
// identity), saved and built back, found in their file by name but never
// registered as items.
#include "core/models/camera.h"

#include <gtest/gtest.h>

#include "core/proto/p3dfile.pb.h"
#include "modelfixture.h"
#include "support/p3dfixtures.h"

namespace {

// Takes cameras from message to object and back, then through a whole container file. Create
// builds a camera from a message, Save writes one out again, and the file test loads cameras next
// to a model to see which lookups reach them. kLook is the matrix that has to survive these trips;
// it differs from its transpose, so swapping rows and columns would show.
const TMat4 kLook(1, 0, 0, 2, 0, 0.5f, -0.5f, 3, 0, 0.5f, 0.5f, -4, 0, 0, 0, 1);

TEST(Camera, AMessageWithoutAMatrixGivesZerosNotTheIdentity) {
  VxProtoBuf::Camera message;
  message.set_name("Eye");
  std::shared_ptr<TCameraImpl> camera = TCameraImpl::Create("models/hero", message);
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->GetName(), TString("Eye"));
  EXPECT_EQ(camera->GetMatrix(), TMat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

  // Rows in field order, row0 first.
  SetMat4(*message.mutable_matrix(), kLook);
  // Built anew from the same message, since the matrix was added after the first camera was made.
  EXPECT_EQ(TCameraImpl::Create("models/hero", message)->GetMatrix(), kLook);
}

TEST(Camera, SavingAndBuildingBackKeepsTheNameAndMatrix) {
  TCameraImpl camera("Overhead");
  // A camera made directly starts with the identity, while one built from a message without a
  // matrix gets zeros.
  EXPECT_EQ(camera.GetMatrix(), TMat4()) << "the identity when made";
  camera.SetMatrix(kLook);
  VxProtoBuf::Camera saved;
  camera.Save(saved);
  saved = Reparsed(saved);
  // The matrix has to be written out, or Create would quietly fill in zeros.
  ASSERT_TRUE(saved.has_matrix());
  std::shared_ptr<TCameraImpl> back = TCameraImpl::Create("", saved);
  EXPECT_EQ(back->GetName(), TString("Overhead"));
  EXPECT_EQ(back->GetMatrix(), kLook);
}

TEST(Camera, ACameraIsLoadedFromTheStartAndKnowsItsKinds) {
  TCameraImpl camera("Eye");
  EXPECT_EQ(camera.GetLoadState(), kAssetLoaded);
  EXPECT_TRUE(camera.Load());
  EXPECT_EQ(camera.GetClassName(), TString("TCameraImpl"));
  for (TClassId kind : {TCameraImpl::ClassId(), TCamera::ClassId(), TAsset::ClassId()})
    EXPECT_TRUE(camera.IsKindOf(kind) && camera.CheckKindOf(kind));
  EXPECT_FALSE(camera.IsKindOf(TContainerFile::ClassId()));
}

using CameraFileTest = ModelFileTest;

TEST_F(CameraFileTest, CamerasAreFoundInTheirFileButNotRegistered) {
  VxProtoBuf::P3dFile file = FigureFile();
  VxProtoBuf::Camera& eye = *file.add_cameras();
  eye.set_name("Eye");
  SetMat4(*eye.mutable_matrix(), kLook);
  // A camera and a model of one name: Find answers the camera.
  file.add_cameras()->set_name("Figure");
  std::shared_ptr<TContainerFile> container = Load("models/hero.p3d", file);
  ASSERT_EQ(container->GetLoadState(), kAssetLoaded);
  ASSERT_EQ(container->GetCameras().Size(), 2u);

  std::shared_ptr<TCamera> found = container->FindCamera("Eye");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetMatrix(), kLook);
  // Camera names are matched with their case.
  EXPECT_FALSE(container->FindCamera("eye"));
  // Neither form of an item name reaches the camera, with the base name or with the file's
  // extension. The model found the same way below shows that the form itself works.
  EXPECT_FALSE(manager->FindAsset("models/hero<Eye>"));
  EXPECT_FALSE(manager->LoadAsset("models/hero.p3d<Eye>", false, false));
  EXPECT_TRUE(manager->FindAsset("models/hero<Figure>")) << "the model is";
  // Both a camera and a model carry this name, so the comparison shows which of them Find prefers.
  EXPECT_EQ(container->Find("Figure"), container->FindCamera("Figure"));
}

}  // namespace
