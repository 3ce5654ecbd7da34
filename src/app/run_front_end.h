#pragma once
namespace vexa {
enum class Layout { Wide, Compact };
int RunFrontEnd(int argc, char** argv, Layout layout);
}
