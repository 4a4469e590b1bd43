#include "ui/dbtool/database_tool_layout.h"

#include "ui/dbtool/database_tool_ids.h"

namespace ui::database_tool_layout {
namespace {

using win32::ControlKind;
using win32::ControlSpec;
namespace ids = database_tool_ids;

constexpr std::string_view kInfoGroup = "分组框1";
constexpr std::string_view kCompactedFrame = "外形框1";

constexpr ControlSpec kControls[] = {
    {kInfoGroup, ControlKind::GroupBox, "", 8, 8, 256, 128, "数据库信息", 0, ids::kInfoGroup},
    {"数据库大小", ControlKind::Label, kInfoGroup, 9, 18, 239, 20, "数据库大小：0KB", 0, ids::kDatabaseSize},
    {kCompactedFrame, ControlKind::Panel, kInfoGroup, 7, 45, 241, 27, "", SS_SUNKEN, ids::kCompactedFrame},
    {"压缩后大小", ControlKind::Label, kCompactedFrame, 4, 5, 229, 16, "压缩后大小：检测中...", 0,
     ids::kCompactedSize},
    {"数据库备份", ControlKind::Label, kInfoGroup, 9, 79, 239, 20, "数据库备份：检测中...", 0, ids::kBackupPresent},
    {"最后备份于", ControlKind::Label, kInfoGroup, 8, 101, 240, 20, "最后备份于：检查中...", 0, ids::kLastBackup},
    {kAutoBackupBox, ControlKind::CheckBox, "", 24, 140, 224, 16, "压缩前自动备份（将会覆盖手动备份）", 0,
     ids::kAutoBackup},
    {"按钮1", ControlKind::Button, "", 32, 165, 208, 32, "压缩数据库", 0, ids::kCompact},
    {"按钮2", ControlKind::Button, "", 32, 205, 64, 32, "备份数据", 0, ids::kBackup},
    {"按钮5", ControlKind::Button, "", 106, 205, 64, 32, "还原数据", 0, ids::kRestore},
    {"按钮4", ControlKind::Button, "", 181, 205, 59, 32, "删除备份", 0, ids::kDeleteBackup},
    {"按钮3", ControlKind::Button, "", 33, 246, 207, 32, "返回主界面", 0, ids::kBack},
};

}  // namespace

std::span<const ControlSpec> Controls() { return kControls; }

}  // namespace ui::database_tool_layout
