import { useEffect, useMemo, useRef, type PointerEvent } from "react";
import { startDragIfPrimary } from "../bridge";

/** How far, in CSS pixels, the pointer moves from the press before the window follows. */
export const DRAG_THRESHOLD_PX = 4;

interface DragRecord {
  x: number;
  y: number;
  dragging: boolean;
}

export interface WindowDragHandlers {
  onPointerDown(event: PointerEvent<HTMLElement>): void;
  onPointerMove(event: PointerEvent<HTMLElement>): void;
  onPointerUp(): void;
  onPointerCancel(): void;
}

/**
 * Pointer handlers that move the window when the primary button is pressed on the element and the
 * pointer then travels at least the threshold: at most one native drag per press. Without the
 * desktop program (`native` false) the press is tracked but nothing moves.
 */
export function useWindowDrag(
  startDragging: () => Promise<void>,
  native: boolean,
  onDragFailed: () => void,
): WindowDragHandlers {
  const dragRef = useRef<DragRecord | null>(null);
  const mountedRef = useRef(false);
  const failedRef = useRef(onDragFailed);
  useEffect(() => {
    failedRef.current = onDragFailed;
  });
  useEffect(() => {
    mountedRef.current = true;
    return () => {
      mountedRef.current = false;
    };
  }, []);

  return useMemo(() => {
    const drop = () => {
      dragRef.current = null;
    };
    return {
      onPointerDown(event) {
        if (event.button !== 0) return;
        event.preventDefault();
        try {
          event.currentTarget.setPointerCapture(event.pointerId);
        } catch {
          // A pointer the page no longer tracks cannot be captured; the drag works without it.
        }
        dragRef.current = {
          x: event.clientX,
          y: event.clientY,
          dragging: false,
        };
      },
      onPointerMove(event) {
        const record = dragRef.current;
        if (!record || record.dragging) return;
        const distance = Math.hypot(
          event.clientX - record.x,
          event.clientY - record.y,
        );
        if (distance < DRAG_THRESHOLD_PX) return;
        record.dragging = true;
        if (!native) return;
        startDragIfPrimary(0, startDragging)
          .catch(() => {
            if (mountedRef.current) failedRef.current();
          })
          .finally(() => {
            // A new press may have begun meanwhile; its record is not this one's to drop.
            if (dragRef.current === record) drop();
          });
      },
      onPointerUp: drop,
      onPointerCancel: drop,
    };
  }, [startDragging, native]);
}
