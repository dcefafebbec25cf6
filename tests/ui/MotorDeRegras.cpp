// The program registers the regulator's rule engine at start-up (app/main.cpp); the window tests
// run as the program does, since without an engine no record may be validated.
#include <gtest/gtest.h>

#include "GenericoValida.h"

namespace {

class TMotorDeRegras : public ::testing::Environment
{
public:
    void SetUp() override { TGenericoValida::Registrar(); }
    void TearDown() override { TGenericoValidaFactory::Registrar({}); }
};

const ::testing::Environment* const kMotorDeRegras = ::testing::AddGlobalTestEnvironment(new TMotorDeRegras);

} // namespace
