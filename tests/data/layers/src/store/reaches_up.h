#pragma once

#include "activation/dispatch.h"
