#pragma once

// The function library in one include.
#include "framework/library/Base64.h"
#include "framework/library/Dates.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/Exception.h"
#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/Library.h"
#include "framework/library/MessagePresenter.h"
#include "framework/library/Messages.h"
#include "framework/library/Numbers.h"
#include "framework/library/Scrambling.h"
#include "framework/library/StateRegistration.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"
#include "framework/library/Types.h"
#include "framework/library/Validators.h"
