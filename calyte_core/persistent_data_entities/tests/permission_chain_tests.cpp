/*
 * Checks how stacked permission levels resolve to one state, for a single right and for whole
 * global and room records. A shared table lists the appended levels with the corrected states, the
 * result and the choices left for the last level. Each row runs through PermissionStateChain and
 * then, one right at a time, through the record chains, so the three implementations are held to
 * the same rules. Later tests stack full records and pin the basic operations of PermissionState,
 * such as overriddenBy().
 */
#include "GlobalPermissionsChain.h"
#include "LogCapture.h"
#include "PermissionStateChain.h"
#include "RoomPermissionsChain.h"
#include "permission_test_fields.h"

#include <gtest/gtest.h>

namespace {

constexpr PermissionState::Value D = PermissionState::Denied;
constexpr PermissionState::Value G = PermissionState::Granted;
constexpr PermissionState::Value I = PermissionState::Inherited;

// One level as the caller appends it. Past the first level, a restricting level cannot grant. A
// grant in the level right after a restricting one is also dropped if the levels below the
// restricting one resolve to Denied or, where the restricting level is the first, if it is Denied
// itself.
struct Level
{
    PermissionState state;
    bool isRestricting;
};
// Makes restricting levels stand out from the plain false entries in the tables.
constexpr bool R = true;

// A dropped grant is held as Inherited, so the corrected states can differ from the appended ones;
// the result follows from the corrected states.
struct ChainCase
{
    const char* what;
    QList<Level> levels;                 // as appended, base first
    QList<PermissionState> corrected;    // as the chain holds them
    PermissionState result;
    QList<PermissionState> validForLast; // validSelectedStates() after the last append
};

const QList<ChainCase>& chainCases()
{
    // Two rows traced: in "Denied; Inherited R; Granted" the base is Denied, so the final grant
    // becomes Inherited and the result stays Denied. In "Granted; Denied R; Granted" the base was
    // granted, so the final grant stands and overrides the denial. The result is the last
    // corrected state that isn't Inherited, or Inherited if there is none.
    static const QList<ChainCase> cases{
        {"no levels", {}, {}, I, {}},
        {"one level granted", {{G, false}}, {G}, G, {D, G}},
        {"first level is never corrected", {{I, false}}, {I}, I, {D, G}},
        {"restricting first level keeps its grant", {{G, R}}, {G}, G, {D}},
        {"all inherited", {{I, false}, {I, false}, {I, false}}, {I, I, I}, I, {D, G, I}},
        {"Granted; Granted R; Inherited", {{G, false}, {G, R}, {I, false}}, {G, I, I}, G, {D, G, I}},
        {"Granted; Denied R; Granted", {{G, false}, {D, R}, {G, false}}, {G, D, G}, G, {D, G, I}},
        {"Denied; Inherited R; Granted", {{D, false}, {I, R}, {G, false}}, {D, I, I}, D, {D, I}},
        {"Denied R; Granted", {{D, R}, {G, false}}, {D, I}, D, {D, I}},
        {"Granted R; Granted", {{G, R}, {G, false}}, {G, G}, G, {D, G, I}},
        {"Inherited R; Granted: a restricting base only bars when denied", {{I, R}, {G, false}}, {I, G}, G,
         {D, G, I}},
        {"Denied; Granted; Inherited R; Granted", {{D, false}, {G, false}, {I, R}, {G, false}}, {D, G, I, G}, G,
         {D, G, I}},
        {"restricting level cannot grant", {{G, false}, {G, R}}, {G, I}, G, {D, I}},
        {"restricting level's own grant does not lift a denied base", {{D, false}, {G, R}, {G, false}}, {D, I, I},
         D, {D, I}},
        {"restriction reaches only the next level", {{D, false}, {I, R}, {I, false}, {G, false}}, {D, I, I, G}, G,
         {D, G, I}},
        {"two restricting levels in a row", {{G, false}, {D, R}, {G, R}}, {G, D, I}, D, {D, I}},
        {"restricting level may deny", {{D, false}, {I, R}, {D, false}}, {D, I, D}, D, {D, I}},
        {"a later level overrides a denied base", {{D, false}, {G, false}}, {D, G}, G, {D, G, I}},
        {"last non-inherited level wins", {{G, false}, {D, false}, {I, false}}, {G, D, I}, D, {D, G, I}},
    };
    return cases;
}

// GlobalPermissionsChain::append() takes no flag, so rows with a restricting level cannot be
// expressed there; the test uses this to leave them out.
bool anyRestricting(const ChainCase& c)
{
    for (const Level& level : c.levels) {
        if (level.isRestricting)
            return true;
    }
    return false;
}

// Each case runs through the single-right chain and, right by right, through both record chains:
// the right under test follows the case while every other right stays Inherited at every level,
// which resolves to Inherited whatever the flags.
TEST(PermissionChainTest, ResolvesTableOfChains)
{
    // One capture spans the whole table: dropping a grant is normal operation and must log
    // nothing.
    test_support::LogCapture log;
    for (const ChainCase& c : chainCases()) {
        SCOPED_TRACE(c.what);
        PermissionStateChain chain;
        for (const Level& level : c.levels)
            chain.append(level.state, level.isRestricting);
        EXPECT_EQ(chain.states(), c.corrected);
        EXPECT_EQ(chain.derivativeState(), c.result);
        // For a first level Inherited is not offered, as nothing lies below it. Granted is missing
        // where a grant would be dropped; a restricting first level offers just Denied, although a
        // grant already stored there is kept.
        EXPECT_EQ(chain.validSelectedStates(), c.validForLast);

        for (const auto& field : roomPermissionFields()) {
            SCOPED_TRACE(field.name);
            RoomPermissionsChain roomChain;
            for (const Level& level : c.levels) {
                RoomPermissions permissions;
                field.set(&permissions, level.state);
                roomChain.append(permissions, level.isRestricting);
            }
            // Comparing whole records also catches a right that leaks into another one, because
            // all other rights of the expected record stay Inherited.
            RoomPermissions expected;
            field.set(&expected, c.result);
            EXPECT_EQ(roomChain.derivative(), expected);
        }

        // Must come after the room part, which handles restricting levels as well.
        if (anyRestricting(c))
            continue;
        for (const auto& field : globalPermissionFields()) {
            SCOPED_TRACE(field.name);
            GlobalPermissionsChain globalChain;
            for (const Level& level : c.levels) {
                GlobalPermissions permissions;
                field.set(&permissions, level.state);
                globalChain.append(permissions);
            }
            GlobalPermissions expected;
            field.set(&expected, c.result);
            EXPECT_EQ(globalChain.derivative(), expected);
        }
    }
    EXPECT_EQ(log.count(), 0);
}

// Whole records as the server stacks them: basic, then room or personal levels.
TEST(PermissionChainTest, ResolvesRecordLevels)
{
    GlobalPermissions onlyPasswordDenied;
    onlyPasswordDenied.setCanChangePassword(D);
    GlobalPermissions allGrantedButPassword = GlobalPermissions::allGranted();
    allGrantedButPassword.setCanChangePassword(D);
    {
        GlobalPermissionsChain chain;
        chain.append(GlobalPermissions::allGranted());
        // The second level says something about one right only; the other six are Inherited and
        // keep the grant of the first.
        chain.append(onlyPasswordDenied);
        EXPECT_EQ(chain.derivative(), allGrantedButPassword);
    }
    {
        GlobalPermissionsChain chain;
        chain.append(GlobalPermissions());
        EXPECT_EQ(chain.derivative(), GlobalPermissions());
        // A chain without levels resolves like one holding a single default record: all rights
        // Inherited.
        EXPECT_EQ(GlobalPermissionsChain().derivative(), GlobalPermissions());
    }

    struct RoomCase
    {
        const char* what;
        QList<QPair<RoomPermissions, bool>> levels;
        RoomPermissions expected;
    };
    RoomPermissions basicNoScreen = RoomPermissions::allGranted();
    basicNoScreen.setCanShareScreen(D);
    RoomPermissions personalScreen;
    personalScreen.setCanShareScreen(G);
    RoomPermissions roomNoNudge;
    roomNoNudge.setCanSendNudge(D);
    RoomPermissions personalNudge;
    personalNudge.setCanSendNudge(G);
    // Each right resolves on its own. Screen sharing is Denied, Inherited, Granted in the second
    // row, so the personal grant is dropped; the nudge right is Granted, Denied, Granted in the
    // third, so the personal grant wins over the room.
    const QList<RoomCase> cases{
        {"restricting room level granting everything",
         {{RoomPermissions::allGranted(), false}, {RoomPermissions::allGranted(), true}},
         RoomPermissions::allGranted()},
        {"personal grant under a restricting room level over a denied basic right",
         {{basicNoScreen, false}, {RoomPermissions(), true}, {personalScreen, false}},
         basicNoScreen},
        {"personal grant after a room denial over a granted basic right",
         {{RoomPermissions::allGranted(), false}, {roomNoNudge, true}, {personalNudge, false}},
         RoomPermissions::allGranted()},
        {"restricting room level denying one right", {{RoomPermissions::allGranted(), false}, {roomNoNudge, true}},
         [] {
             // Works on a copy, so the shared record behind allGranted() stays unchanged.
             RoomPermissions p = RoomPermissions::allGranted();
             p.setCanSendNudge(D);
             return p;
         }()},
        {"no levels", {}, RoomPermissions()},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoomPermissionsChain chain;
        for (const auto& level : c.levels)
            chain.append(level.first, level.second);
        EXPECT_EQ(chain.derivative(), c.expected);
    }
}

TEST(PermissionStateTest, NamesNumbersAndOverride)
{
    struct Case
    {
        int number;
        PermissionState state;
        const char* name;
        QStringList log;
    };
    // Numbers outside 0 to 2 become Inherited and are logged. 256 would turn into 0, which is
    // Denied, if it were cut to eight bits before the check.
    const QList<Case> cases{
        {0, D, "Denied", {}},
        {1, G, "Granted", {}},
        {2, I, "Inherited", {}},
        {3, I, "Inherited", {"Unexpected intValue: 3"}},
        {-1, I, "Inherited", {"Unexpected intValue: -1"}},
        {256, I, "Inherited", {"Unexpected intValue: 256"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        test_support::LogCapture log;
        const PermissionState state = PermissionState::fromInt(c.number);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(state.name(), QString::fromLatin1(c.name));
        EXPECT_EQ(log.messages(QtCriticalMsg), c.log);
    }

    {
        test_support::LogCapture log;
        EXPECT_EQ(PermissionState(static_cast<PermissionState::Value>(7)).name(), QStringLiteral("7"));
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Unexpected m_value: \"7\""});
    }

    EXPECT_EQ(PermissionState::all(), (QList<PermissionState>{D, G, I}));
    // Compares addresses: repeated calls must return the same list, not a new copy.
    EXPECT_EQ(&PermissionState::all(), &PermissionState::all());

    // overriddenBy: rows are this state, columns the later level's state.
    const PermissionState expected[3][3] = {{D, G, D}, {D, G, G}, {D, G, I}};
    // The indexes a and b rely on the order Denied, Granted, Inherited checked above. A later
    // Denied or Granted replaces this state, and a later Inherited leaves it as it is.
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(PermissionState::all()[a].overriddenBy(PermissionState::all()[b]), expected[a][b]);
    }
}

}  // namespace
