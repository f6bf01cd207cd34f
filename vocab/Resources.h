// The program's resources: strings, the menu bar and its menus, accelerators.
#pragma once

#include "platform/core/windef.h"

// Gives the numbers under which RegisterLexiphonResources files the program's resources, and the
// commands its menus send. Strings and accelerators are numbered apart, so kStringClassName and
// kAccelerators can both be 3, while kMenuBar stands for both the bar and its popup menus.
inline constexpr UINT kStringTitle = 1;
inline constexpr UINT kStringClassName = 3;
inline constexpr UINT kMenuBar = 102;
inline constexpr UINT kAccelerators = 3;

// Menu-bar buttons and commands.
inline constexpr UINT kCommandTasks = 40001;
inline constexpr UINT kCommandOptions = 40002;
inline constexpr UINT kCommandAboutMenu = 40004;
inline constexpr UINT kCommandReviewAll = 40005;
inline constexpr UINT kCommandReviewCompleted = 40006;
inline constexpr UINT kCommandReviewLearningList = 40007;
inline constexpr UINT kCommandManager = 40008;
inline constexpr UINT kCommandSwitchCharacters = 40009;
inline constexpr UINT kCommandReviewOptions = 40011;
inline constexpr UINT kCommandAbout = 41001;
inline constexpr UINT kCommandHelp = 41003;
inline constexpr UINT kCommandExit = 50006;
inline constexpr UINT kCommandAddWordFile = 50007;
inline constexpr UINT kCommandDropWordFile = 50008;
inline constexpr UINT kCommandResetScores = 50009;

// Files everything under this instance, so later look-ups must pass the same one.
void RegisterLexiphonResources(HINSTANCE instance);
