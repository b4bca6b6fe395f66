#pragma once

#include "TestDataPopulator.h"
#include "UserTemplateSource.h"

#include <QHash>

namespace initial_data_filler_impl {

// The test accounts: "admin" first, then one account per template, round and round; a base name
// used before gets a number: "red", "red1", "red2".
class UserPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit UserPopulator(TestDataFillerContext* context);

private:
    void prepare() override;
    bool createNextEntity() override;
    void createUser(const UserTemplate& userTemplate);

    UserTemplateSource m_userTemplateSource;
    QHash<QString, qint32> m_baseUserNameCounts;
    QString m_adminPassword;
};

}  // namespace initial_data_filler_impl
