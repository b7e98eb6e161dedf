#pragma once

#include <cstdint>

// How full a container is, as its replaying state stream tells it.
enum class ContainerState : int32_t { Empty = 0, Normal = 1, Full = 2 };
