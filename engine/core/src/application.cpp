/*
 * Holds the process-wide application pointer and the factory registered for creating one; a newer
 * instance takes over the pointer, and an older one being destroyed leaves it alone.
 */
#include "engine/application.h"

#include <utility>

namespace engine {
namespace {

Application* gInstance = nullptr;

Application::Factory& factorySlot() {
  static Application::Factory factory;
  return factory;
}

}  // namespace

Application::Application() { gInstance = this; }

Application::~Application() {
  if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() { return gInstance; }

void Application::registerFactory(Factory factory) { factorySlot() = std::move(factory); }

const Application::Factory& Application::registeredFactory() { return factorySlot(); }

}  // namespace engine
