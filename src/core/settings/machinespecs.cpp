/*
 * Builds an XML text from two sources: graphics facts stored earlier by SetGraphicsSpecs, and
 * system facts read anew on each call. The graphics facts sit in a mutex-guarded optional, so a
 * description built before they are set, or after they are cleared, holds the system facts alone.
 */
#include "core/settings/machinespecs.h"

#include <mutex>
#include <optional>
#include <tinyxml.h>

#include "system/os/machineinfo.h"

namespace {

std::mutex gGraphicsLock;
std::optional<TGraphicsSpecs> gGraphics;

void AddElement(TiXmlElement& root, const char* name, const TString& text) {
  if (text.IsEmpty()) return;
  auto* element = new TiXmlElement(name);
  // LinkEndChild hands ownership to the parent, so the document frees the whole tree and nothing
  // here is deleted by hand.
  element->LinkEndChild(new TiXmlText(text.CStr()));
  root.LinkEndChild(element);
}

}  // namespace

void SetGraphicsSpecs(const TGraphicsSpecs& specs) {
  std::lock_guard guard(gGraphicsLock);
  gGraphics = specs;
}

void ClearGraphicsSpecs() {
  std::lock_guard guard(gGraphicsLock);
  gGraphics.reset();
}

TString BuildMachineDescription() {
  // A private copy lets the slower machine query and the XML building run without the lock.
  std::optional<TGraphicsSpecs> graphics;
  {
    std::lock_guard guard(gGraphicsLock);
    graphics = gGraphics;
  }
  sys::os::MachineInfo machine = sys::os::ReadMachineInfo();

  TiXmlDocument document;
  auto* root = new TiXmlElement("specs");
  document.LinkEndChild(root);
  if (graphics) {
    // Numbers are formatted to non-empty text, so a field left at 0 is still written, here as
    // "0x0"; a size of 4096 by 2048 gives "4096x2048".
    AddElement(*root, "MaxTextureSize", TString::Format("%dx%d", graphics->maxTextureWidth, graphics->maxTextureHeight));
    AddElement(*root, "PixelShaderMask", TString::Format("%x", graphics->pixelShaderVersion));
    AddElement(*root, "VertexShaderMask", TString::Format("%x", graphics->vertexShaderVersion));
    AddElement(*root, "MaxSimultaneousTextures", TString::Format("%d", graphics->maxSimultaneousTextures));
    AddElement(*root, "MaxPrimitiveCount", TString::Format("%d", graphics->maxPrimitiveCount));
  }
  AddElement(*root, "OperatingSystem", TString(machine.operatingSystem));
  AddElement(*root, "Language", TString(machine.language));
  AddElement(*root, "Processor", TString(machine.processor));
  AddElement(*root, "Memory", TString(machine.memory));
  // A second block, because children are written in the order they are linked and these follow the
  // system facts.
  if (graphics) {
    AddElement(*root, "CardName", graphics->cardName);
    AddElement(*root, "Manufacturer", graphics->manufacturer);
    AddElement(*root, "DriverVersion", graphics->driverVersion);
  }
  TiXmlPrinter printer;
  document.Accept(&printer);
  return TString(printer.CStr());
}
