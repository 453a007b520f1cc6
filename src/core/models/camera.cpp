/*
 * Gives the camera classes their type identities and converts a camera's name and matrix to and
 * from its message.
 */
#include "core/models/camera.h"

#include "core/proto/camera.pb.h"
#include "core/render/protoconvert.h"

TClassId TCamera::ClassId() {
  // The address is the identity, not the value, so each class needs a static of its own.
  static const char id = 0;
  return &id;
}

TClassId TCameraImpl::ClassId() {
  static const char id = 0;
  return &id;
}

TCamera::TCamera(const TString& name) : mName(name) { SetLoadState(kAssetLoaded); }

std::shared_ptr<TCameraImpl> TCameraImpl::Create(const TString&, const VxProtoBuf::Camera& message) {
  TMat4 matrix;
  FromProto(message.matrix(), matrix);
  auto camera = std::make_shared<TCameraImpl>(TString(message.name()));
  camera->SetMatrix(matrix);
  return camera;
}

void TCameraImpl::Save(VxProtoBuf::Camera& message) const {
  message.set_name(GetName().CStr(), GetName().ByteLength());
  ToProto(mMatrix, *message.mutable_matrix());
}
