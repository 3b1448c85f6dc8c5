#pragma once

// The function library in one include.
#include "framework/library/Base64.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Library.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/Scrambling.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"
#include "framework/library/Types.h"
