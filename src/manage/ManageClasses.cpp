/*
 * Registers the management tab's screens and cells with the class registry, one registerClass call
 * per class, so that layout files can name them and have their outlets and actions bound. Each
 * list controller is registered next to the cells it dequeues.
 */
#include "manage/ManageClasses.h"

#include "manage/ConsumptionCountController.h"
#include "manage/CouponCell.h"
#include "manage/CouponController.h"
#include "manage/CouponDetailCell.h"
#include "manage/CouponDetailController.h"
#include "manage/CouponStoresCell.h"
#include "manage/CouponStoresController.h"
#include "manage/DeliveryController.h"
#include "manage/DeliveryGoodsCell.h"
#include "manage/EnventDetailCell.h"
#include "manage/EnventDetailController.h"
#include "manage/EventCell.h"
#include "manage/EventController.h"
#include "manage/GoodsCell.h"
#include "manage/GoodsDetailCell.h"
#include "manage/GoodsDetailCell1.h"
#include "manage/GoodsDetailController.h"
#include "manage/MangeController.h"
#include "manage/TuangousCell.h"

// Every class here must be registered before a layout naming it is loaded. Otherwise its outlets
// and actions would not be bound.
void registerManageClasses() {
    MangeController::registerClass();
    ConsumptionCountController::registerClass();
    TuangousCell::registerClass();
    GoodsCell::registerClass();
    GoodsDetailController::registerClass();
    GoodsDetailCell::registerClass();
    GoodsDetailCell1::registerClass();
    DeliveryController::registerClass();
    DeliveryGoodsCell::registerClass();
    CouponController::registerClass();
    CouponCell::registerClass();
    CouponDetailController::registerClass();
    CouponDetailCell::registerClass();
    CouponStoresController::registerClass();
    CouponStoresCell::registerClass();
    EventController::registerClass();
    EventCell::registerClass();
    EnventDetailController::registerClass();
    EnventDetailCell::registerClass();
}
