/*
 * Judges each address against the box's own page. The order for an outside address matters: it is
 * opened first, then the page is loaded again.
 */
#include "ui/adbox/ad_box.h"

#include "ui/adbox/link_address.h"

namespace adbox {

void AdBox::onBeforeNavigate(const std::string& address) {
    switch (NavigationFor(address, ad_page_address_)) {
        case Navigation::Load: host_.load(address); return;
        case Navigation::OpenOutside:
            host_.openOutside(address);
            host_.load(ad_page_address_);  // the box stays on its page
            return;
        case Navigation::Ignore: return;
    }
}

}  // namespace adbox
