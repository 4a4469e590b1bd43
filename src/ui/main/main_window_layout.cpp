#include "ui/main/main_window_layout.h"

#include <commctrl.h>

#include "build_settings.h"
#include "ui/main/main_controls.h"

namespace ui {
namespace {

using namespace main_controls;
using win32::ControlKind;
using win32::ControlSpec;
using win32::Spec;

constexpr DWORD kReadOnlyCentred = ES_READONLY | ES_CENTER;
constexpr DWORD kCoordinateStyle = ES_UPPERCASE | ES_CENTER;
constexpr int kCoordinateLimit = 3;

ControlSpec StatusBar(ControlName name, std::span<const int> part_widths) {
    ControlSpec spec = Spec(name, ControlKind::StatusBar, "", 0, 0, 0, 0);
    spec.part_widths = part_widths;
    return spec;
}

// Boxes whose text typing should replace: the keyword prompt, the coordinates.
ControlSpec SelectingAll(ControlSpec spec) {
    spec.select_all_on_focus = true;
    return spec;
}

std::vector<ControlSpec> BuildTable() {
    const std::string_view site = build_settings::kMakerSiteAddress;
    std::vector<ControlSpec> table = {
        // Advertisement box. The mask lies above the box's right-hand strip; as the first
        // labels they lie beneath every other control, so the mask hides none of the
        // query panel's.
        Spec(超文本浏览框1, ControlKind::Label, "", 5, 340, 321, 74, "", WS_CLIPCHILDREN),
        Spec(广告遮罩, ControlKind::Label, "", 308, 320, 32, 104),
        // Quick search.
        Spec(分组框2, ControlKind::GroupBox, "", 8, 3, 464, 45, "快速搜索"),
        // The captions of the two search boxes. Drawn as one text, "内容" lay 13 blanks
        // after "类型", where the width of a blank decides whether the type box hides it:
        // each caption has a label of its own, left of its box.
        Spec(标签1, ControlKind::Label, 分组框2, 8, 20, 32, 18, "类型"),
        Spec(标签8, ControlKind::Label, 分组框2, 126, 20, 30, 18, "内容"),
        Spec(搜索类型, ControlKind::DropDownList, 分组框2, 40, 16, 80, 20),
        SelectingAll(Spec(搜索关键字, ControlKind::ComboBox, 分组框2, 157, 15, 230, 20)),
        Spec(搜索按钮, ControlKind::Button, 分组框2, 393, 12, 56, 24, "搜 索"),
        // Card list and the two panels that cover it.
        Spec(分组框1, ControlKind::GroupBox, "", 8, 56, 299, 280, "密保列表"),
        // Holds only the number of its rows; the card list panel supplies their texts.
        Spec(超级列表框1, ControlKind::ListView, 分组框1, 7, 16, 284, 256, "", LVS_OWNERDATA),
        Spec(外形框1, ControlKind::Panel, 分组框1, 0, 0, 264, 128, "", SS_SUNKEN),
        Spec(标签5, ControlKind::Label, 外形框1, 21, 16, 232, 24, "当前数据库中无密保卡！"),
        Spec(添加信息, ControlKind::Button, 外形框1, 62, 52, 136, 32, "立即添加信息"),
        Spec(外形框2, ControlKind::Separator, 外形框1, 13, 95, 240, 3),
        Spec(超级链接框1, ControlKind::Hyperlink, 外形框1, 18, 101, 228, 24, site),
        Spec(外形框3, ControlKind::Panel, 分组框1, 0, 0, 264, 128, "", SS_SUNKEN),
        Spec(标签6, ControlKind::Label, 外形框3, 38, 17, 209, 18, "未搜索到相关内容密保卡！\r\n"),
        Spec(继续搜索密保卡, ControlKind::Button, 外形框3, 14, 52, 109, 32, "继续搜索密保卡"),
        Spec(显示全部密保卡, ControlKind::Button, 外形框3, 136, 52, 109, 32, "显示全部密保卡"),
        Spec(外形框4, ControlKind::Separator, 外形框3, 13, 95, 240, 3),
        Spec(超级链接框2, ControlKind::Hyperlink, 外形框3, 18, 101, 228, 24, site),
        // Query panel.
        Spec(分组框3, ControlKind::GroupBox, "", kQueryPanelLeft, kQueryPanelTop, 157, 360, "密保查询"),
        Spec(标签2, ControlKind::Label, 分组框3, 3, 16, 138, 232,
             "密保帐号\r\n\r\n\r\n\r\n密保序列号\r\n\r\n\r\n\r\n密保坐标\r\n"),
        Spec(密保帐号, ControlKind::Edit, 分组框3, 10, 35, 136, 20, "", kReadOnlyCentred),
        Spec(密保序列号, ControlKind::Edit, 分组框3, 10, 82, 136, 20, "", kReadOnlyCentred),
        Spec(超级链接框3, ControlKind::Hyperlink, 分组框3, 3, 128, 142, 16, "[注意]坐标值填写须知"),
        Spec(标签3, ControlKind::Label, 分组框3, 6, 150, 47, 70, "一格：\r\n\r\n二格：\r\n\r\n三格："),
        SelectingAll(Spec(编辑框4, ControlKind::Edit, 分组框3, 47, 147, 60, 20, "", kCoordinateStyle, kCoordinateLimit)),
        SelectingAll(Spec(编辑框5, ControlKind::Edit, 分组框3, 47, 171, 60, 20, "", kCoordinateStyle, kCoordinateLimit)),
        SelectingAll(Spec(编辑框6, ControlKind::Edit, 分组框3, 47, 194, 60, 20, "", kCoordinateStyle, kCoordinateLimit)),
        Spec(标签4, ControlKind::Label, 分组框3, 115, 151, 32, 64, "-\r\n\r\n-\r\n\r\n-"),
        Spec(按钮2, ControlKind::Button, 分组框3, 9, 221, 72, 24, "查询密保"),
        Spec(鼠标键盘按钮, ControlKind::Hyperlink, 分组框3, 85, 226, 65, 17, "[鼠标键盘]"),
        Spec(一键输入选择框, ControlKind::CheckBox, 分组框3, 8, 252, 93, 16, "启用全输模式"),
        Spec(输入速度列表框, ControlKind::DropDownList, 分组框3, 103, 249, 48, 20),
        Spec(标签7, ControlKind::Label, 分组框3, 8, 272, 142, 16, "Alt+P键：智能热键输入"),
        Spec(按钮1, ControlKind::Button, 分组框3, 5, 295, 72, 24, "编辑密保卡"),
        Spec(按钮5, ControlKind::Button, 分组框3, 80, 294, 72, 24, "删除密保卡"),
        Spec(按钮3, ControlKind::Button, 分组框3, 5, 327, 72, 24, "复制帐号"),
        Spec(按钮4, ControlKind::Button, 分组框3, 80, 327, 72, 24, "复制序列号"),
        // Along the bottom edge: the maker's site, a contact text, the clock.
        StatusBar(状态条1, kStatusPartWidths),
    };
    return table;
}

// Opened over the query panel's corner. A group box paints no background, so an opaque
// panel carries the keyboard.
std::vector<ControlSpec> BuildKeyboardTable() {
    std::vector<ControlSpec> table = {
        Spec(鼠标键盘, ControlKind::Panel, "", 314, 56, 158, 104),
        Spec(鼠标键盘框, ControlKind::GroupBox, 鼠标键盘, 0, 0, 158, 104, "鼠标键盘"),
        Spec(键38, ControlKind::Button, 鼠标键盘, 62, 2, 46, 16, "重输"),
        Spec(键37, ControlKind::Button, 鼠标键盘, 108, 2, 46, 16, "退格"),
    };
    constexpr int kKeyLefts[] = {4, 21, 38, 55, 72, 89, 105, 122, 139};
    constexpr int kKeyTops[] = {19, 40, 61, 82};
    constexpr int kKeysPerRow = 9;
    constexpr int kKeySize = 16;
    for (std::size_t i = 0; i < kCharacterKeys.size(); ++i) {
        table.push_back(Spec(kCharacterKeys[i], ControlKind::Button, 鼠标键盘, kKeyLefts[i % kKeysPerRow],
                             kKeyTops[i / kKeysPerRow], kKeySize, kKeySize, kKeyCharacters.substr(i, 1)));
    }
    return table;
}

}  // namespace

const std::vector<ControlSpec>& MainWindowControls() {
    static const std::vector<ControlSpec> table = BuildTable();
    return table;
}

const std::vector<ControlSpec>& ScreenKeyboardControls() {
    static const std::vector<ControlSpec> table = BuildKeyboardTable();
    return table;
}

}  // namespace ui
