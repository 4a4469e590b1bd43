/*
 * Holds the fixed table of the window's labels, buttons and boxes, and hands it out as a read-only
 * view. The texts are what shows until the first refresh.
 */
#include "ui/dbtool/database_tool_layout.h"

#include "ui/dbtool/database_tool_controls.h"

namespace ui::database_tool_layout {
namespace {

using namespace database_tool_controls;
using win32::ControlKind;
using win32::ControlSpec;
using win32::Spec;

// Positions count from the named parent, or from the window if it is empty: the compacted size
// label starts at 8 + 7 + 4 = 19 across.
constexpr ControlSpec kControls[] = {
    Spec(分组框1, ControlKind::GroupBox, "", 8, 8, 256, 128, "数据库信息"),
    Spec(数据库大小, ControlKind::Label, 分组框1, 9, 18, 239, 20, "数据库大小：0KB"),
    Spec(外形框1, ControlKind::Panel, 分组框1, 7, 45, 241, 27, "", SS_SUNKEN),
    Spec(压缩后大小, ControlKind::Label, 外形框1, 4, 5, 229, 16, "压缩后大小：检测中..."),
    Spec(数据库备份, ControlKind::Label, 分组框1, 9, 79, 239, 20, "数据库备份：检测中..."),
    Spec(最后备份于, ControlKind::Label, 分组框1, 8, 101, 240, 20, "最后备份于：检查中..."),
    Spec(选择框1, ControlKind::CheckBox, "", 24, 140, 224, 16, "压缩前自动备份（将会覆盖手动备份）"),
    Spec(按钮1, ControlKind::Button, "", 32, 165, 208, 32, "压缩数据库"),
    Spec(按钮2, ControlKind::Button, "", 32, 205, 64, 32, "备份数据"),
    Spec(按钮5, ControlKind::Button, "", 106, 205, 64, 32, "还原数据"),
    Spec(按钮4, ControlKind::Button, "", 181, 205, 59, 32, "删除备份"),
    Spec(按钮3, ControlKind::Button, "", 33, 246, 207, 32, "返回主界面"),
};

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const ControlSpec> Controls() { return kControls; }

}  // namespace ui::database_tool_layout
