#include "service/app/ProgramStart.h"

int main(int argc, char** argv)
{
    return vardeck::runProgram(argc, argv);
}
