#pragma once

#include "update/SecureCheckUpdateValuesObject.h"
#include "update/SimpleUpdateCommand.h"

#include <memory>

namespace Sorvane::Communication::Update::Command {

// Reports the unit's cached status document at once: 2, then 0 with the document as the result, or 102 for an
// empty file; only 2 and 200 when there is none.
class SecureCheckUpdateLocalCommand : public SimpleUpdateCommand {
public:
    SecureCheckUpdateLocalCommand(int srpid, std::shared_ptr<SecureCheckUpdateValuesObject> values);

    void execute() override;
    int kind() const override { return SecureCheckLocal; }
    std::string displayName() const override { return "Secure Check Local"; }

protected:
    ~SecureCheckUpdateLocalCommand() override = default;

private:
    void step();

    std::shared_ptr<SecureCheckUpdateValuesObject> _values;
};

} // namespace Sorvane::Communication::Update::Command
