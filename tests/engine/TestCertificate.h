// TestCertificate: a fresh self-signed certificate for 127.0.0.1 and localhost, made with the
// OpenSSL API when a test starts, so no key or certificate is kept in the repository.
#pragma once

#include <string>

namespace enginetest {

struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    static TestCertificate generate();
};

}  // namespace enginetest
